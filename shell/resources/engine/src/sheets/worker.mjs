// Composes thumbnail sheets off the engine's event loop.
import fs from 'node:fs';
import { parentPort } from 'node:worker_threads';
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

parentPort.on('message', ({ id, cells, width, height }) => {
  try {
    const sheet = composeSheet(
      cells.map((cell) => cellImage(cell, width)),
      width,
      height,
    );
    const png = writePng(sheet);
    parentPort.postMessage({ id, png });
  } catch (error) {
    parentPort.postMessage({ id, error: error.message });
  }
});
