import { describe, expect, it } from 'vitest';
import { containedBox, pinFraction } from './pin-geometry';

describe('pins on a contained image', () => {
  // A 390 × 844 capture in a 300 × 400 box: drawn 184.8 wide, centred between side bars.
  const box = { left: 100, top: 50, width: 300, height: 400 };
  const image = containedBox(box, { width: 390, height: 844 });

  it('finds the drawn image inside the letterboxed box', () => {
    expect(image.top).toBe(50);
    expect(image.height).toBe(400);
    expect(image.width).toBeCloseTo(184.83, 2);
    expect(image.left).toBeCloseTo(100 + (300 - 184.83) / 2, 2);
  });

  it('fits a wide image by its width, with bars above and below', () => {
    expect(containedBox(box, { width: 600, height: 400 })).toEqual({
      left: 100,
      top: 150,
      width: 300,
      height: 200,
    });
  });

  it.each([
    ['the right edge gives 1', image.left + image.width, image.top + image.height / 2, 1, 0.5],
    ['the left edge gives 0', image.left, image.top, 0, 0],
    ['a click on the side bar is kept at the edge', box.left + 1, image.top + 100, 0, 0.25],
    ['a click beyond the right bar is kept at 1', box.left + box.width, image.top, 1, 0],
  ])('%s', (_case, x, y, fx, fy) => {
    const pin = pinFraction({ x, y }, image);
    expect(pin.x).toBeCloseTo(fx, 10);
    expect(pin.y).toBeCloseTo(fy, 10);
  });
});
