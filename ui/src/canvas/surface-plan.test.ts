import { describe, expect, it } from 'vitest';
import { MAX_PLACES, planRedraw, type SurfaceScene } from './surface-plan';

interface Shape {
  id: string;
  x: number;
  y: number;
  width: number;
  height: number;
  tint: boolean;
}

const shape = (id: string, x: number, tint = false): Shape => ({
  id,
  x,
  y: 0,
  width: 10,
  height: 10,
  tint,
});
const bounds = { x: 0, y: 0, width: 1000, height: 10 };
const scene = (shapes: Shape[], scale = 1): SurfaceScene<Shape> => ({ bounds, scale, shapes });
const same = (a: Shape, b: Shape) => a.x === b.x && a.tint === b.tint;

describe('surface redraw plan', () => {
  it('draws everything first and whenever the surface changes its bounds or scale', () => {
    const shapes = [shape('a', 0)];
    expect(planRedraw(null, scene(shapes), same)).toBe('all');
    expect(planRedraw(scene(shapes), scene(shapes, 2), same)).toBe('all');
    expect(
      planRedraw(scene(shapes), { ...scene(shapes), bounds: { ...bounds, width: 999 } }, same),
    ).toBe('all');
  });

  it('draws again only the old and new places of shapes that changed, came or went', () => {
    const before = scene([
      shape('kept', 0),
      shape('moved', 20),
      shape('tinted', 40),
      shape('gone', 60),
    ]);
    const after = scene([
      shape('kept', 0),
      shape('moved', 80),
      shape('tinted', 40, true),
      shape('new', 100),
    ]);
    expect(planRedraw(before, after, same)).toEqual([
      shape('moved', 20),
      shape('moved', 80),
      shape('tinted', 40),
      shape('tinted', 40, true),
      shape('new', 100),
      shape('gone', 60),
    ]);
    expect(planRedraw(after, after, same)).toEqual([]);
  });

  it('draws everything once more places changed than redrawing them would save', () => {
    const many = (tint: boolean) =>
      scene(
        Array.from({ length: MAX_PLACES }, (_, index) => shape(String(index), index * 10, tint)),
      );
    expect(planRedraw(many(false), many(true), same)).toBe('all');
  });
});
