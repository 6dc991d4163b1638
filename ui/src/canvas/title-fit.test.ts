import { describe, expect, it } from 'vitest';
import { fitTitleSize } from './title-fit';

/** A title of `characters` that wraps within `width` units, half a size per character. */
const wrapping = (characters: number, width: number) => (size: number) => {
  const perLine = Math.max(1, Math.floor(width / (size * 0.5)));
  return Math.ceil(characters / perLine) * size * 1.14;
};

describe('region title fit', () => {
  it.each([
    ['a short name on a wide hull', wrapping(6, 2_000), 184],
    ['a long name on a narrow hull', wrapping(60, 836), 61],
    ['a name too long even at the smallest size', wrapping(5_000, 300), 16],
  ])('fits %s', (_name, heightAt, size) => {
    const fitted = fitTitleSize(heightAt);
    expect(fitted).toBe(size);
    if (fitted > 16) expect(heightAt(fitted)).toBeLessThanOrEqual(210);
    if (fitted < 250) expect(heightAt(fitted + 1)).toBeGreaterThan(210);
  });
});
