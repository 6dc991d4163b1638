// Image work in a process of its own: decode, scale, compare and encode PNGs, compose sheets.
import fs from 'node:fs';
import { PNG } from 'pngjs';
import { resizeToWidth, diffImages, samePixels } from './pixels.mjs';
import { writeFileAtomicSync } from '../fsatomic.mjs';
import { rawPath, writeRaw } from '../sheets/cells.mjs';
import { renderSheet } from '../sheets/render.mjs';
import { checkPngLimits } from './png-limits.mjs';

const read = (file) => {
  const bytes = fs.readFileSync(file);
  checkPngLimits(bytes);
  return PNG.sync.read(bytes);
};
const write = (file, image) => writeFileAtomicSync(file, PNG.sync.write(image), 0o600);

const operations = {
  inspect: ({ file }) => {
    const image = read(file);
    return { width: image.width, height: image.height };
  },
  thumbnail: ({ source, target, width, sheetCell }) => {
    const image = resizeToWidth(read(source), width);
    write(target, image);
    // The width sheets are made of: their cells are read from the raw pixels.
    if (sheetCell) writeRaw(rawPath(target), image);
    return {};
  },
  diff: ({ before, after, target }) => {
    write(target, diffImages(read(before), read(after)));
    return {};
  },
  same: ({ a, b }) => ({ same: samePixels(read(a), read(b)) }),
  sheet: (args) => ({ png: renderSheet(args) }),
};

process.on('message', ({ id, op, args }) => {
  try {
    process.send({ id, result: operations[op](args) });
  } catch (error) {
    process.send({ id, error: error.message });
  }
});
// The engine went away, however it ended: so does its helper.
process.on('disconnect', () => process.exit(0));
