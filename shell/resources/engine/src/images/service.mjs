import fs from 'node:fs';
import path from 'node:path';
import { ApiFailure, badRequest, busy, notFound } from '../errors.mjs';

export const THUMBNAIL_WIDTHS = [56, 300, 600, 1200];
const CAPTURE_ID = /^[A-Za-z0-9_-]{1,64}$/;

/**
 * Capture images on disk: originals, and thumbnails and differences that are
 * rendered once by the worker pool and kept. Renders in flight are bounded;
 * beyond the bound the caller is told to retry shortly.
 */
export class ImageService {
  constructor({ dataDir, pool, maxRenders = 4 }) {
    this.capturesDir = path.join(dataDir, 'captures');
    this.derivedDir = path.join(dataDir, 'derived');
    this.pool = pool;
    this.maxRenders = maxRenders;
    this.inFlight = new Map();
    fs.mkdirSync(this.capturesDir, { recursive: true, mode: 0o700 });
    fs.mkdirSync(this.derivedDir, { recursive: true, mode: 0o700 });
  }

  static checkId(id) {
    if (!CAPTURE_ID.test(id)) throw notFound('There is no capture with this id.');
  }

  static checkWidth(value) {
    const width = Number(value);
    if (!THUMBNAIL_WIDTHS.includes(width) || String(width) !== value) {
      throw badRequest('width: Choose a thumbnail width of 56, 300, 600 or 1200 pixels.');
    }
    return width;
  }

  originalPath(captureId) {
    return path.join(this.capturesDir, `${captureId}.png`);
  }

  async thumbnail(captureId, width) {
    const target = path.join(this.derivedDir, `${captureId}-w${width}.png`);
    const sheetCell = width === THUMBNAIL_WIDTHS[0];
    return this.#render(target, 'thumbnail', { source: this.originalPath(captureId), target, width, sheetCell });
  }

  async diff(captureId, previousId) {
    const target = path.join(this.derivedDir, `${captureId}-diff.png`);
    return this.#render(target, 'diff', {
      before: this.originalPath(previousId),
      after: this.originalPath(captureId),
      target,
    });
  }

  async #render(target, op, args) {
    if (fs.existsSync(target)) return target;
    const running = this.inFlight.get(target);
    if (running) return running;
    if (this.inFlight.size >= this.maxRenders) throw busy('The engine is busy rendering images. Retry in a moment.');
    const job = this.pool
      .run(op, args)
      .then(
        () => target,
        (error) => {
          throw new ApiFailure(500, `The capture image could not be rendered: ${error.message}`);
        },
      )
      .finally(() => this.inFlight.delete(target));
    this.inFlight.set(target, job);
    return job;
  }
}

export function sendPng(res, file, headers) {
  const stat = fs.statSync(file);
  res.writeHead(200, {
    ...headers,
    'Content-Type': 'image/png',
    'Content-Length': stat.size,
    'Cache-Control': 'private, max-age=31536000, immutable',
  });
  fs.createReadStream(file).pipe(res);
}
