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
  it('is built at the first move and rebuilt, a frame later, only once the zoom has halved below a quarter', () => {
    const { log, drawFrame, zoomThrough } = setup();
    zoomThrough(1, 0.6, 0.4, 0.26);
    expect(log).toEqual(['add']);

    zoomThrough(0.24);
    expect(log).toEqual(['add', 'remove']);
    zoomThrough(0.23);
    drawFrame();
    expect(log).toEqual(['add', 'remove', 'add']);

    // Halving is now counted from the zoom the new layer was built at.
    zoomThrough(0.2, 0.13, 0.116);
    expect(log).toHaveLength(3);
    zoomThrough(0.114);
    drawFrame();
    expect(log).toEqual(['add', 'remove', 'add', 'remove', 'add']);
  });

  it('counts the halving from the closest zoom since the layer was built', () => {
    const { log, zoomThrough } = setup();
    zoomThrough(0.03, 0.1, 0.2, 0.11);
    expect(log).toEqual(['add']);
    zoomThrough(0.09);
    expect(log).toEqual(['add', 'remove']);
  });

  it('drops the layer at rest, including one waiting to be rebuilt, and builds it again on the next move', () => {
    const { layer, log, drawFrame, zoomThrough } = setup();
    zoomThrough(0.2, 0.09);
    layer.rested();
    drawFrame();
    expect(log).toEqual(['add', 'remove']);

    zoomThrough(0.09);
    layer.rested();
    expect(log).toEqual(['add', 'remove', 'add', 'remove']);
  });
});
