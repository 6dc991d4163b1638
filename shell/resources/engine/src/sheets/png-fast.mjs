// The two PNG steps a thumbnail sheet repeats hundreds of times, done without pngjs's stream
// machinery: reading the engine's own thumbnails (8-bit RGBA, as pngjs writes them) and writing
// the sheet. Each is several times faster than pngjs here; any other kind of PNG is read by
// pngjs.
import zlib from 'node:zlib';
import { PNG } from 'pngjs';
import { checkPngLimits } from '../images/png-limits.mjs';

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

const CRC_TABLE = Int32Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});

function crc32(bytes) {
  let c = -1;
  for (let i = 0; i < bytes.length; i += 1) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

/**
 * The RGBA bytes of 8-bit RGBA scanlines, with each row's filter reversed. The first pixel of a
 * row and the first row are taken apart, so that the loops over the rest test nothing but the
 * predictor itself: thumbnails are nearly all Paeth rows, and this is where their time goes.
 */
function unfilter(raw, width, height) {
  const stride = width * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const src = y * (stride + 1) + 1;
    const filter = raw[src - 1];
    const row = y * stride;
    const up = row - stride;
    // Left of the first pixel and above the first row count as zero.
    const above = (x) => (y > 0 ? out[up + x] : 0);
    if (filter === 0) {
      raw.copy(out, row, src, src + stride);
    } else if (filter === 1) {
      for (let x = 0; x < 4; x += 1) out[row + x] = raw[src + x];
      for (let x = 4; x < stride; x += 1) out[row + x] = raw[src + x] + out[row + x - 4];
    } else if (filter === 2) {
      for (let x = 0; x < stride; x += 1) out[row + x] = raw[src + x] + above(x);
    } else if (filter === 3) {
      for (let x = 0; x < 4; x += 1) out[row + x] = raw[src + x] + (above(x) >> 1);
      for (let x = 4; x < stride; x += 1) {
        out[row + x] = raw[src + x] + ((out[row + x - 4] + above(x)) >> 1);
      }
    } else if (filter === 4) {
      for (let x = 0; x < 4; x += 1) out[row + x] = raw[src + x] + above(x);
      if (y === 0) {
        for (let x = 4; x < stride; x += 1) out[row + x] = raw[src + x] + out[row + x - 4];
        continue;
      }
      for (let x = 4; x < stride; x += 1) {
        const a = out[row + x - 4];
        const b = out[up + x];
        const c = out[up + x - 4];
        // |p - a|, |p - b| and |p - c| for p = a + b - c.
        let pa = b - c;
        let pb = a - c;
        let pc = pa + pb;
        pa = pa < 0 ? -pa : pa;
        pb = pb < 0 ? -pb : pb;
        pc = pc < 0 ? -pc : pc;
        out[row + x] = raw[src + x] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
    } else {
      throw new Error(`Unknown PNG row filter ${filter}.`);
    }
  }
  return out;
}

/** Decodes a PNG into {width, height, data} with RGBA bytes. */
export function readPng(bytes) {
  checkPngLimits(bytes);
  let width = 0;
  let height = 0;
  let plain = false;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      // Bit depth 8, RGBA, no interlacing: what the engine's own thumbnails are.
      plain = body[8] === 8 && body[9] === 6 && body[12] === 0;
      if (!plain) break;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (!plain) return PNG.sync.read(bytes);
  return { width, height, data: unfilter(zlib.inflateSync(Buffer.concat(data)), width, height) };
}

/**
 * Encodes RGBA bytes as a PNG with unfiltered rows and the fastest compression: a sheet is read
 * once, over the loopback, so encoding time counts and size hardly does.
 */
export function writePng({ width, height, data }) {
  const stride = width * 4;
  const rows = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y += 1) data.copy(rows, y * (stride + 1) + 1, y * stride, (y + 1) * stride);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  return Buffer.concat([
    SIGNATURE,
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 1 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
