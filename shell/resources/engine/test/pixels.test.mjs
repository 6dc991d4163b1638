import test from 'node:test';
import assert from 'node:assert/strict';
import { resizeToWidth, diffImages, samePixels } from '../src/images/pixels.mjs';

const image = (width, height, pixels) => ({ width, height, data: Buffer.from(pixels.flat()) });

test('scaling averages the covered area and keeps the aspect ratio', () => {
  const source = image(4, 2, [
    [0, 0, 0, 255],
    [100, 0, 0, 255],
    [200, 200, 200, 255],
    [200, 200, 200, 255],
    [0, 0, 0, 255],
    [100, 0, 0, 255],
    [0, 0, 0, 0],
    [0, 0, 0, 0],
  ]);
  const half = resizeToWidth(source, 2);
  assert.deepEqual([half.width, half.height], [2, 1]);
  assert.deepEqual([...half.data], [50, 0, 0, 255, 100, 100, 100, 128]);
  const third = resizeToWidth(image(3, 3, Array(9).fill([30, 60, 90, 255])), 2);
  assert.deepEqual([third.width, third.height], [2, 2]);
  assert.deepEqual([...third.data.subarray(0, 4)], [30, 60, 90, 255], 'partial pixels keep a flat colour flat');
  assert.equal(resizeToWidth(source, 8), source, 'never scales up');
});

test('the difference is per channel and covers the larger canvas', () => {
  const before = image(1, 1, [[10, 200, 30, 255]]);
  const after = image(2, 1, [
    [50, 100, 30, 128],
    [7, 8, 9, 255],
  ]);
  const diff = diffImages(before, after);
  assert.deepEqual([diff.width, diff.height], [2, 1]);
  assert.deepEqual([...diff.data], [40, 100, 0, 255, 7, 8, 9, 255]);
  assert.equal(samePixels(before, before), true);
  assert.equal(samePixels(before, image(1, 1, [[10, 200, 31, 255]])), false);
  assert.equal(samePixels(before, after), false);
});
