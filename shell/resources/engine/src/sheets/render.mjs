// Composes a thumbnail sheet; runs in an image helper process.
import fs from 'node:fs';
import { resizeToWidth } from '../images/pixels.mjs';
import { composeSheet } from './compose.mjs';
import { readPng, writePng } from './png-fast.mjs';

/** The rendered thumbnail when there is one, else the original scaled down; null if neither reads. */
function cellImage(cell, width) {
  if (!cell) return null;
  try {
    return readPng(fs.readFileSync(cell.thumbnail));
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
