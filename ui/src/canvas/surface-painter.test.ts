import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSurfacePainter, type SurfaceStyle } from './surface-painter';
import type { SurfaceShape } from './surface-plan';
import type { ThumbnailHub } from './thumbnail-hub';

/** A region-like shape beneath a row of cards that all touch it. */
const under: SurfaceShape = { id: 'under', x: 0, y: 0, width: 10_000, height: 100 };
const cards: SurfaceShape[] = Array.from({ length: 100 }, (_, index) => ({
  id: `card-${index}`,
  x: index * 100,
  y: 0,
  width: 50,
  height: 50,
}));

function setup(arrivalMs?: number) {
  const frames: FrameRequestCallback[] = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('cancelAnimationFrame', () => {});
  vi.stubGlobal('getComputedStyle', () => ({}));
  vi.stubGlobal('window', { devicePixelRatio: 1 });
  const runFrames = () => frames.splice(0).forEach((frame) => frame(0));
  const context = new Proxy({}, { get: () => () => {} });
  const canvas = { getContext: () => context, width: 0, height: 0, dataset: {} };
  let tell: (ids: readonly string[]) => void = () => {};
  const hub = {
    picture: () => null,
    subscribe(listener: (ids: readonly string[]) => void) {
      tell = listener;
      return () => {};
    },
  };
  const drawn: string[] = [];
  const style: SurfaceStyle<SurfaceShape, null> = {
    readColours: () => null,
    reach: () => 0,
    sameShape: () => true,
    arrivalMs,
    draw(_context, shape) {
      drawn.push(shape.id);
      return false;
    },
  };
  const painter = createSurfacePainter(
    canvas as never as HTMLCanvasElement,
    hub as never as ThumbnailHub,
    style,
  );
  painter.show({ bounds: under, scale: 1, shapes: [under, ...cards] });
  runFrames();
  drawn.length = 0;
  return { drawn, runFrames, arrive: (ids: readonly string[]) => tell(ids) };
}

describe('surface painter', () => {
  beforeEach(() =>
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date', 'performance'] }),
  );
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('draws a shape beneath many arriving thumbnails once, not once for each', () => {
    const { drawn, runFrames, arrive } = setup();
    arrive(cards.map((card) => card.id));
    runFrames();
    expect(drawn.filter((id) => id === 'under')).toHaveLength(1);
    expect(new Set(drawn).size).toBe(cards.length + 1);
  });

  it('draws a few arrivals by their places, at the next frame', () => {
    const { drawn, runFrames, arrive } = setup();
    arrive(['card-3', 'card-7']);
    runFrames();
    expect(drawn).toEqual(['under', 'card-3', 'under', 'card-7']);
  });

  it('draws arrivals that come within the style’s interval together once it has passed', () => {
    const { drawn, runFrames, arrive } = setup(1_000);
    vi.setSystemTime(10_000);
    arrive(['card-1']);
    runFrames();
    expect(drawn).toEqual(['under', 'card-1']);
    drawn.length = 0;
    vi.advanceTimersByTime(100);
    arrive(['card-2']);
    vi.advanceTimersByTime(100);
    arrive(['card-3']);
    runFrames();
    expect(drawn).toEqual([]);
    vi.advanceTimersByTime(800);
    runFrames();
    expect(drawn).toEqual(['under', 'card-2', 'under', 'card-3']);
  });
});
