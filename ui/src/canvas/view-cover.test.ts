import { describe, expect, it } from 'vitest';
import { coverOf, stillCovers, viewOf, type Box } from './view-cover';

describe('the view on the map', () => {
  it('is the pane turned into map units by the viewport transform', () => {
    const state = {
      transform: [-200, 100, 0.5] as [number, number, number],
      width: 800,
      height: 600,
    };
    expect(viewOf({ ...state, paneDragging: false })).toEqual({
      x: 400,
      y: -200,
      width: 1600,
      height: 1200,
    });
  });
});

describe('the area drawn around the view', () => {
  const view: Box = { x: 100, y: 100, width: 400, height: 200 };
  const cover = coverOf(view);

  it('is the view widened by half its size on every side', () => {
    expect(cover).toEqual({ x: -100, y: 0, width: 800, height: 400 });
  });

  it.each([
    ['the same view', view, true],
    ['a pan within the area', { ...view, x: 290, y: 190 }, true],
    ['a pan beyond it', { ...view, x: 310 }, false],
    ['a zoom in by two', { x: 200, y: 150, width: 200, height: 100 }, true],
    ['a zoom in by more', { x: 200, y: 150, width: 190, height: 95 }, false],
    ['a zoom out', { x: -150, y: -50, width: 900, height: 450 }, false],
  ])('still serves after %s: %s', (_name, next, serves) => {
    expect(stillCovers(cover, next)).toBe(serves);
  });
});
