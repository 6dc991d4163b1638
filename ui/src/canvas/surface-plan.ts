/*
 * What a surface that draws many shapes must draw again when its scene changes: everything, or
 * only the places of the shapes that changed. Redrawing a place draws every shape that touches
 * it, in scene order, so overlaps and shapes beneath stay right.
 */
import type { Box } from './view-cover';

export interface SurfaceShape extends Box {
  id: string;
}

export interface SurfaceScene<S extends SurfaceShape> {
  /** The world area the surface shows. */
  bounds: Box;
  /** Surface pixels per world unit, before the device pixel ratio. */
  scale: number;
  shapes: readonly S[];
}

/** Beyond this many changed places, drawing everything again is cheaper. */
export const MAX_PLACES = 64;

export type Redraw = 'all' | Box[];

function sameBox(a: Box, b: Box): boolean {
  return a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
}

/** A box grown by `reach` on every side. */
export function grow(box: Box, reach: number): Box {
  return {
    x: box.x - reach,
    y: box.y - reach,
    width: box.width + 2 * reach,
    height: box.height + 2 * reach,
  };
}

export function intersects(a: Box, b: Box): boolean {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/** The places to draw again when the surface goes from one scene to the next. */
export function planRedraw<S extends SurfaceShape>(
  before: SurfaceScene<S> | null,
  after: SurfaceScene<S>,
  same: (a: S, b: S) => boolean,
): Redraw {
  if (!before || before.scale !== after.scale || !sameBox(before.bounds, after.bounds)) {
    return 'all';
  }
  const previous = new Map(before.shapes.map((shape) => [shape.id, shape]));
  const places: Box[] = [];
  for (const shape of after.shapes) {
    const old = previous.get(shape.id);
    previous.delete(shape.id);
    if (old && same(old, shape)) continue;
    if (old) places.push(old);
    places.push(shape);
    if (places.length > MAX_PLACES) return 'all';
  }
  for (const gone of previous.values()) {
    places.push(gone);
    if (places.length > MAX_PLACES) return 'all';
  }
  return places;
}
