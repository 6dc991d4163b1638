import { describe, expect, it } from 'vitest';
import {
  boxAround,
  curveBetween,
  distanceToCurve,
  linkAt,
  pathOf,
  pointOn,
  type Curve,
} from './link-hit';

const forward = { sourceX: 0, sourceY: 0, targetX: 400, targetY: 200 };
// Between cards side by side the connection is a straight line.
const level = { sourceX: 0, sourceY: 0, targetX: 400, targetY: 0 };
// A connection back to a card further left loops out to the right and back in from the left.
const backward = { sourceX: 400, sourceY: 0, targetX: 0, targetY: 200 };

const drawn = (from: string, curve: Curve) => ({ from, curve, box: boxAround(curve) });

describe('connection hit testing', () => {
  it('leaves to the right and enters from the left, and draws the curve it measures', () => {
    const curve = curveBetween(forward);
    expect(curve).toEqual([
      { x: 0, y: 0 },
      { x: 200, y: 0 },
      { x: 200, y: 200 },
      { x: 400, y: 200 },
    ]);
    expect(pathOf(curve)).toBe('M0,0 C200,0 200,200 400,200');
  });

  it.each([
    ['the start', forward, { x: 0, y: 0 }, 0],
    ['the middle (the label point)', forward, { x: 200, y: 100 }, 0],
    ['9 units beside a straight line', level, { x: 200, y: 9 }, 9],
    ['beyond the end', level, { x: 403, y: -4 }, 5],
  ])('measures the distance from %s', (_name, ends, point, expected) => {
    const curve = curveBetween(ends);
    expect(distanceToCurve(point, curve)).toBeCloseTo(expected, 0);
  });

  it('finds the nearest connection within reach, and none beyond it', () => {
    const links = [level, { ...level, sourceY: 16, targetY: 16 }].map((ends, index) =>
      drawn(`screen-${index}`, curveBetween(ends)),
    );
    expect(linkAt({ x: 200, y: 7 }, links, 10)?.from).toBe('screen-0');
    expect(linkAt({ x: 200, y: 9 }, links, 10)?.from).toBe('screen-1');
    expect(linkAt({ x: 200, y: -9 }, links, 10)?.from).toBe('screen-0');
    expect(linkAt({ x: 200, y: -11 }, links, 10)).toBeNull();
    expect(linkAt({ x: 200, y: 0 }, [], 10)).toBeNull();
  });

  it('reaches the loop of a connection that runs backwards', () => {
    const curve = curveBetween(backward);
    const middle = pointOn(curve, 0.5);
    expect(linkAt(middle, [drawn('back', curve)], 1)?.from).toBe('back');
    expect(curve[1].x).toBe(400 + 6.25 * 20);
    // The loop bulges out beyond the right end, where a straight line would never be.
    const rightmost = Math.max(...Array.from({ length: 33 }, (_, i) => pointOn(curve, i / 32).x));
    expect(rightmost).toBeGreaterThan(400);
    expect(linkAt({ x: rightmost - 2, y: 30 }, [drawn('back', curve)], 40)?.from).toBe('back');
  });
});
