// Image work off the engine's event loop: decode, scale, compare and encode PNGs.
import fs from 'node:fs';
import { parentPort } from 'node:worker_threads';
import { PNG } from 'pngjs';
import { resizeToWidth, diffImages, samePixels } from './pixels.mjs';
import { writeFileAtomicSync } from '../fsatomic.mjs';

const read = (file) => PNG.sync.read(fs.readFileSync(file));
const write = (file, image) => writeFileAtomicSync(file, PNG.sync.write(image), 0o600);

const operations = {
  inspect: ({ file }) => {
    const image = read(file);
    return { width: image.width, height: image.height };
  },
  thumbnail: ({ source, target, width }) => {
    write(target, resizeToWidth(read(source), width));
    return {};
  },
  diff: ({ before, after, target }) => {
    write(target, diffImages(read(before), read(after)));
    return {};
  },
  same: ({ a, b }) => ({ same: samePixels(read(a), read(b)) }),
};

parentPort.on('message', ({ id, op, args }) => {
  try {
    parentPort.postMessage({ id, result: operations[op](args) });
  } catch (error) {
    parentPort.postMessage({ id, error: error.message });
  }
});
