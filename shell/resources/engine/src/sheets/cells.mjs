// A sheet's cells kept as raw RGBA beside the small thumbnails they come from: decoding a tiny
// PNG costs many times more than reading its pixels, and a sheet reads a hundred of them. The
// file is a cache: one that is missing, short or otherwise unreadable is made again from the
// thumbnail.
import fs from 'node:fs';
import { tempPathFor } from '../fsatomic.mjs';

const HEADER = 8;

/** Where the raw pixels of the thumbnail at `thumbnailPath` are kept. */
export function rawPath(thumbnailPath) {
  return thumbnailPath.replace(/\.png$/, '.rgba');
}

/** The image kept at `file`, or null when there is none or it does not hold a whole image. */
export function readRaw(file) {
  let bytes;
  try {
    bytes = fs.readFileSync(file);
  } catch {
    return null;
  }
  if (bytes.length < HEADER) return null;
  const width = bytes.readUInt32BE(0);
  const height = bytes.readUInt32BE(4);
  if (width === 0 || height === 0 || bytes.length !== HEADER + width * height * 4) return null;
  return { width, height, data: bytes.subarray(HEADER) };
}

/**
 * Keeps the image's pixels at `file`, written under a temporary name and renamed into place so
 * that a reader never sees half of it. Not flushed: a copy lost to a crash is made again.
 */
export function writeRaw(file, { width, height, data }) {
  const header = Buffer.alloc(HEADER);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  const tmp = tempPathFor(file);
  try {
    fs.writeFileSync(tmp, Buffer.concat([header, data]), { mode: 0o600 });
    fs.renameSync(tmp, file);
  } catch {
    // Only a cache: the next sheet reads the thumbnail itself.
    fs.rmSync(tmp, { force: true });
  }
}
