// Composes a thumbnail sheet; runs in an image helper process.
import fs from 'node:fs';
import { resizeToWidth } from '../images/pixels.mjs';
import { rawPath, readRaw, writeRaw } from './cells.mjs';
import { composeSheet } from './compose.mjs';
import { readPng, writePng } from './png-fast.mjs';

/**
 * The rendered thumbnail when there is one (its raw pixels when they are kept, which the next
 * sheet then finds), else the original scaled down; null if neither reads.
 */
function cellImage(cell, width) {
  if (!cell) return null;
  const raw = rawPath(cell.thumbnail);
  const kept = readRaw(raw);
  if (kept) return kept;
  try {
    const image = readPng(fs.readFileSync(cell.thumbnail));
    writeRaw(raw, image);
    return image;
  } catch {
    try {
      return resizeToWidth(readPng(fs.readFileSync(cell.original)), width);
    } catch {
      return null;
    }
  }
}

/** The sheet's PNG for cells [{thumbnail, original} | null] of `width` × `height`. */
export function renderSheet({ cells, width, height }) {
  const sheet = composeSheet(
    cells.map((cell) => cellImage(cell, width)),
    width,
    height,
  );
  return writePng(sheet);
}
