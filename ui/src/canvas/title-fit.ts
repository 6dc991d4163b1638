const SMALLEST = 16;
const LARGEST = 250;
const MAX_HEIGHT = 210;

/**
 * The largest whole pixel size from 16 to 250 at which a region title stands at most 210 units
 * tall, by bisection; `heightAt` sets the size and measures. A title too long even at 16 stays
 * at 16 and overflows downwards.
 */
export function fitTitleSize(heightAt: (size: number) => number): number {
  let low = SMALLEST;
  let high = LARGEST;
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (heightAt(middle) <= MAX_HEIGHT) low = middle;
    else high = middle - 1;
  }
  return low;
}
