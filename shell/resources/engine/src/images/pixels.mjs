// Pure pixel work on RGBA images {width, height, data}.

/** For each destination index, the source indices and weights it averages (area sampling). */
function contributions(sourceSize, targetSize) {
  const scale = sourceSize / targetSize;
  const result = [];
  for (let d = 0; d < targetSize; d += 1) {
    const start = d * scale;
    const end = start + scale;
    const taps = [];
    for (let s = Math.floor(start); s < Math.min(sourceSize, Math.ceil(end)); s += 1) {
      const weight = Math.min(end, s + 1) - Math.max(start, s);
      if (weight > 0) taps.push(s, weight / scale);
    }
    result.push(taps);
  }
  return result;
}

/** Scales down to the given width keeping the aspect ratio; never scales up. */
export function resizeToWidth(image, targetWidth) {
  if (targetWidth >= image.width) return image;
  const width = targetWidth;
  const height = Math.max(1, Math.round((image.height * targetWidth) / image.width));
  const columns = contributions(image.width, width);
  const rows = contributions(image.height, height);
  const horizontal = new Float32Array(image.height * width * 4);
  for (let y = 0; y < image.height; y += 1) {
    const rowStart = y * image.width * 4;
    for (let x = 0; x < width; x += 1) {
      const taps = columns[x];
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let t = 0; t < taps.length; t += 2) {
        const i = rowStart + taps[t] * 4;
        const w = taps[t + 1];
        r += image.data[i] * w;
        g += image.data[i + 1] * w;
        b += image.data[i + 2] * w;
        a += image.data[i + 3] * w;
      }
      const o = (y * width + x) * 4;
      horizontal[o] = r;
      horizontal[o + 1] = g;
      horizontal[o + 2] = b;
      horizontal[o + 3] = a;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    const taps = rows[y];
    for (let x = 0; x < width; x += 1) {
      for (let c = 0; c < 4; c += 1) {
        let sum = 0;
        for (let t = 0; t < taps.length; t += 2) sum += horizontal[(taps[t] * width + x) * 4 + c] * taps[t + 1];
        data[(y * width + x) * 4 + c] = Math.min(255, Math.max(0, Math.round(sum)));
      }
    }
  }
  return { width, height, data };
}

const channel = (image, x, y, c) =>
  x < image.width && y < image.height ? image.data[(y * image.width + x) * 4 + c] : 0;

/**
 * Absolute per-channel difference over the larger of the two canvases (outside
 * an image counts as zero); alpha is opaque so that the difference is visible.
 */
export function diffImages(before, after) {
  const width = Math.max(before.width, after.width);
  const height = Math.max(before.height, after.height);
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const o = (y * width + x) * 4;
      for (let c = 0; c < 3; c += 1) data[o + c] = Math.abs(channel(before, x, y, c) - channel(after, x, y, c));
      data[o + 3] = 255;
    }
  }
  return { width, height, data };
}

export function samePixels(a, b) {
  return a.width === b.width && a.height === b.height && Buffer.compare(a.data, b.data) === 0;
}
