// The largest image the engine takes in, read from the PNG header before any
// decoding: a 1 KiB file can declare a picture that needs gigabytes to decode.
import zlib from 'node:zlib';

export const MAX_SIDE = 16384;
export const MAX_PIXELS = 40_000_000;
/** Signature, then the IHDR chunk: length, type, 13 bytes of data, CRC. */
export const PNG_HEADER_BYTES = 33;

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

/** Why the bytes do not begin a PNG of an acceptable size, or null; answers the size too. */
export function pngHeader(bytes) {
  if (bytes.length < PNG_HEADER_BYTES || !bytes.subarray(0, 8).equals(SIGNATURE)) {
    return { problem: 'is not a PNG image' };
  }
  if (bytes.readUInt32BE(8) !== 13 || bytes.toString('latin1', 12, 16) !== 'IHDR') {
    return { problem: 'is not a PNG image (no header chunk)' };
  }
  if (zlib.crc32(bytes.subarray(12, 29)) !== bytes.readUInt32BE(29)) {
    return { problem: 'is not a PNG image (its header is damaged)' };
  }
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  if (width === 0 || height === 0) return { problem: 'is an empty PNG image' };
  if (width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS) {
    return {
      problem: `is ${width} × ${height} pixels; images may be at most ${MAX_SIDE} pixels a side and ${MAX_PIXELS / 1e6} megapixels`,
    };
  }
  return { width, height };
}

/** Throws when the bytes are not a PNG the engine may decode. */
export function checkPngLimits(bytes) {
  const { problem } = pngHeader(bytes);
  if (problem) throw new Error(`The image ${problem}.`);
}
