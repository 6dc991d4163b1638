import { describe, expect, it, vi } from 'vitest';
import { createMovingLayer } from './moving-layer';

function setup() {
  const frames: (() => void)[] = [];
  const log: string[] = [];
  const layer = createMovingLayer(
    { add: () => log.push('add'), remove: () => log.push('remove') },
    { request: (callback) => frames.push(callback), cancel: vi.fn(() => frames.splice(0)) },
  );
  const drawFrame = () => frames.splice(0).forEach((callback) => callback());
  const zoomThrough = (...zooms: number[]) => zooms.forEach((zoom) => layer.moved(zoom));
  return { layer, log, drawFrame, zoomThrough };
}

describe('moving layer', () => {
  it('is there only below a quarter zoom', () => {
    const { log, zoomThrough } = setup();
    zoomThrough(1, 0.4, 0.26);
    expect(log).toEqual([]);
    zoomThrough(0.24, 0.2);
    expect(log).toEqual(['add']);
    zoomThrough(0.25);
    expect(log).toEqual(['add', 'remove']);
  });

  it('is rebuilt, a frame later, each time the zoom has halved since it was built', () => {
    const { log, drawFrame, zoomThrough } = setup();
    zoomThrough(0.24, 0.13, 0.121);
    expect(log).toEqual(['add']);

    zoomThrough(0.119);
    expect(log).toEqual(['add', 'remove']);
    zoomThrough(0.1);
    drawFrame();
    expect(log).toEqual(['add', 'remove', 'add']);

    // Counted from the zoom the new layer was built at.
    zoomThrough(0.06, 0.051);
    expect(log).toHaveLength(3);
    zoomThrough(0.049);
    expect(log).toHaveLength(4);
  });

  it('counts the halving from the closest zoom since the layer was built', () => {
    const { log, zoomThrough } = setup();
    zoomThrough(0.03, 0.1, 0.2, 0.11);
    expect(log).toEqual(['add']);
    zoomThrough(0.09);
    expect(log).toEqual(['add', 'remove']);
  });

  it('stays while the view rests far out, and is built anew there once it has zoomed in', () => {
    const { layer, log, drawFrame, zoomThrough } = setup();
    layer.rested(0.05);
    expect(log).toEqual(['add']);

    // Panned and zoomed out: the layer still holds enough pixels.
    zoomThrough(0.05, 0.04);
    layer.rested(0.04);
    expect(log).toEqual(['add']);

    zoomThrough(0.06);
    layer.rested(0.06);
    expect(log).toEqual(['add', 'remove']);
    drawFrame();
    expect(log).toEqual(['add', 'remove', 'add']);
    layer.rested(0.06);
    expect(log).toHaveLength(3);

    zoomThrough(0.3);
    layer.rested(0.3);
    expect(log).toEqual(['add', 'remove', 'add', 'remove']);
  });

  it('is dropped for good on stop, with any rebuild still waiting', () => {
    const { layer, log, drawFrame, zoomThrough } = setup();
    zoomThrough(0.2, 0.09);
    layer.stop();
    drawFrame();
    expect(log).toEqual(['add', 'remove']);

    zoomThrough(0.2);
    layer.stop();
    expect(log).toEqual(['add', 'remove', 'add', 'remove']);
  });
});
