// A small valid Devaroruv made in the test, as parts that a case may change before it is zipped.
import zlib from 'node:zlib';
import { PNG } from 'pngjs';

export function png(width, height, fill = () => 128) {
  const image = new PNG({ width, height });
  for (let i = 0; i < image.data.length; i += 1) image.data[i] = fill(i);
  // Stored, not compressed: the size of the file follows the size of the picture.
  return PNG.sync.write(image, { deflateLevel: 0 });
}

/** A PNG header that declares a size, followed by nothing a decoder would want. */
export function declaredPng(width, height) {
  const header = Buffer.from(png(1, 1).subarray(0, 33));
  header.writeUInt32BE(width, 16);
  header.writeUInt32BE(height, 20);
  header.writeUInt32BE(zlib.crc32(header.subarray(12, 29)), 29);
  return Buffer.concat([header, Buffer.alloc(64)]);
}

const config = {
  name: 'Hostile',
  screens: [
    {
      id: 'home',
      title: 'Home',
      states: [
        { id: 'default', name: 'Default' },
        { id: 'empty', name: 'Empty' },
      ],
    },
  ],
};
const capture = (id, previousId, file) => ({
  id,
  screenId: 'home',
  stateId: 'default',
  changed: false,
  createdAt: '2026-01-01T00:00:00.000Z',
  previousId,
  sourceRevision: 'abc',
  platform: 'ios',
  device: '',
  locale: 'en-US',
  file,
});

/** The parts of a valid Devaroruv with two captures of one screen state, a comment and a position. */
export function validParts() {
  return {
    manifest: { format: 'devaroruv', version: 1, exportedAt: '2026-01-01T00:00:00.000Z' },
    project: { name: 'Hostile', createdAt: '2026-01-01T00:00:00.000Z', config },
    captures: [capture('c1', null, 'images/000001.png'), capture('c2', 'c1', 'images/000002.png')],
    comments: [
      {
        id: 'm1',
        screenId: 'home',
        stateId: 'default',
        captureId: 'c2',
        sourceRevision: null,
        body: 'Too dark',
        pin: { x: 0.5, y: 0.5 },
        status: 'draft',
        createdAt: '2026-01-01T00:00:00.000Z',
      },
    ],
    positions: [{ screenId: 'home', x: 10, y: 20 }],
    images: { 'images/000001.png': png(4, 8), 'images/000002.png': png(4, 8) },
  };
}

/** The zip entries of the parts, in the order an export writes them. */
export function entries(parts) {
  const json = (name, value) => ({ name, data: JSON.stringify(value), method: 8 });
  return [
    json('devaroruv.json', parts.manifest),
    json('project.json', parts.project),
    json('captures.json', parts.captures),
    json('comments.json', parts.comments),
    json('positions.json', parts.positions),
    ...Object.entries(parts.images).map(([name, data]) => ({ name, data })),
  ];
}
