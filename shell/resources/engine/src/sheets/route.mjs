// GET /api/captures/sheet: many small thumbnails in one picture, so that a map of thousands of
// cards needs a few requests for its far-out drawing instead of one per card.
import path from 'node:path';
import { badRequest } from '../errors.mjs';
import { THUMBNAIL_WIDTHS } from '../images/service.mjs';

export const MAX_SHEET_CELLS = 256;
/** Pixels a sheet may hold: 16 MiB of RGBA. */
const MAX_SHEET_PIXELS = 4 * 1024 * 1024;

function readRequest(query) {
  const width = Number(query.get('width'));
  if (!THUMBNAIL_WIDTHS.includes(width) || String(width) !== query.get('width')) {
    throw badRequest('width: Choose a thumbnail width of 56, 300, 600 or 1200 pixels.');
  }
  const height = Number(query.get('height'));
  if (!Number.isInteger(height) || height < 1 || height > 4 * width) {
    throw badRequest('height: Give a whole number of pixels from 1 to four times the width.');
  }
  const ids = (query.get('ids') ?? '').split(',').filter((id) => id !== '');
  if (ids.length === 0 || ids.length > MAX_SHEET_CELLS) {
    throw badRequest(`ids: List from 1 to ${MAX_SHEET_CELLS} capture ids, separated by commas.`);
  }
  if (ids.length * width * height > MAX_SHEET_PIXELS) {
    throw badRequest('ids: A sheet of this many cells of this size would be too large.');
  }
  return { width, height, ids };
}

export function thumbnailSheetRoute(engine) {
  return {
    method: 'GET',
    path: '/api/captures/sheet',
    handler: async ({ query, res, cors }) => {
      const { width, height, ids } = readRequest(query);
      const cells = ids.map((id) =>
        engine.store.get('captures', id)
          ? {
              // The image service keeps rendered thumbnails under this name.
              thumbnail: path.join(engine.images.derivedDir, `${id}-w${width}.png`),
              original: engine.images.originalPath(id),
            }
          : null,
      );
      // In an image helper process, but outside the render slots: a sheet is one request of many cells.
      const { png: bytes } = await engine.pool.run('sheet', { cells, width, height });
      const png = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      res.writeHead(200, {
        ...cors,
        'Content-Type': 'image/png',
        'Content-Length': png.length,
        'Cache-Control': 'private, max-age=31536000, immutable',
      });
      res.end(png);
      return { raw: true };
    },
  };
}
