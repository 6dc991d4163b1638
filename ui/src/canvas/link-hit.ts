/*
 * The curve a connection is drawn along, and which connection a pointer is on: connections are
 * drawn together as a few paths that take no pointer input, so the canvas finds the one under a
 * click itself.
 */
import type { LinkEnds } from './link-ends';
import type { Box } from './view-cover';

export interface Point {
  x: number;
  y: number;
}

/** A cubic curve: its start, two control points and end. */
export type Curve = readonly [Point, Point, Point, Point];

/** A connection that leads from a screen, with the curve it is drawn along and its box. */
export interface DrawnLink {
  from: string;
  curve: Curve;
  box: Box;
}

/** Straight pieces per curve when measuring distance: finer than a stroke's reach on screen. */
const PIECES = 32;
/** How far a backward connection loops out, per square root of the distance it runs back. */
const BACKWARD_LOOP = 6.25;

/**
 * The curve between two ends: out of the right side and into the left, with control points half
 * the horizontal distance away, or (for a connection that runs backwards) looping out by a
 * distance that grows with the square root of how far back it runs.
 */
export function curveBetween({ sourceX, sourceY, targetX, targetY }: LinkEnds): Curve {
  const ahead = targetX - sourceX;
  const reach = ahead >= 0 ? ahead / 2 : BACKWARD_LOOP * Math.sqrt(-ahead);
  return [
    { x: sourceX, y: sourceY },
    { x: sourceX + reach, y: sourceY },
    { x: targetX - reach, y: targetY },
    { x: targetX, y: targetY },
  ];
}

/** The drawn path of a curve. */
export function pathOf([a, b, c, d]: Curve): string {
  return `M${a.x},${a.y} C${b.x},${b.y} ${c.x},${c.y} ${d.x},${d.y}`;
}

/** The point a share `t` (0 to 1) of the way along a curve. */
export function pointOn([a, b, c, d]: Curve, t: number): Point {
  const u = 1 - t;
  const [wa, wb, wc, wd] = [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t];
  return {
    x: wa * a.x + wb * b.x + wc * c.x + wd * d.x,
    y: wa * a.y + wb * b.y + wc * c.y + wd * d.y,
  };
}

function distanceToPiece(p: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = dx * dx + dy * dy;
  const t =
    length === 0 ? 0 : Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

/** The box around a curve's end and control points, which holds the whole curve. */
export function boxAround(curve: Curve): Box {
  const xs = curve.map((point) => point.x);
  const ys = curve.map((point) => point.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, width: Math.max(...xs) - x, height: Math.max(...ys) - y };
}

function nearBox(p: Point, box: Box, reach: number): boolean {
  return (
    p.x >= box.x - reach &&
    p.x <= box.x + box.width + reach &&
    p.y >= box.y - reach &&
    p.y <= box.y + box.height + reach
  );
}

export function distanceToCurve(p: Point, curve: Curve): number {
  let best = Number.POSITIVE_INFINITY;
  let previous = curve[0];
  for (let i = 1; i <= PIECES; i += 1) {
    const next = pointOn(curve, i / PIECES);
    best = Math.min(best, distanceToPiece(p, previous, next));
    previous = next;
  }
  return best;
}

/** The connection nearest to a point, if one lies within `reach` (in the same units). */
export function linkAt(p: Point, links: Iterable<DrawnLink>, reach: number): DrawnLink | null {
  let found: DrawnLink | null = null;
  let nearest = reach;
  for (const link of links) {
    if (!nearBox(p, link.box, nearest)) continue;
    const distance = distanceToCurve(p, link.curve);
    if (distance <= nearest) {
      nearest = distance;
      found = link;
    }
  }
  return found;
}
