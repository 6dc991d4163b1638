import test from 'node:test';
import assert from 'node:assert/strict';
import { PNG } from 'pngjs';
import { startEngine } from './helpers/engine.mjs';
import { makeProject, fakeCapture } from './helpers/fixtures.mjs';
import { workspace, configure, capture } from './helpers/jobs.mjs';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { readRaw, writeRaw } from '../src/sheets/cells.mjs';
import { coverCell } from '../src/sheets/compose.mjs';
import { readPng, writePng } from '../src/sheets/png-fast.mjs';

/** An RGBA image whose rows carry their own index in the red channel and columns in green. */
function gradient(width, height) {
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) data.set([y, x, 7, 255], (y * width + x) * 4);
  }
  return { width, height, data };
}

test('the sheet reader decodes every row filter as pngjs does, and the writer round-trips', () => {
  const image = gradient(37, 23);
  for (const filterType of [0, 1, 2, 3, 4]) {
    const png = PNG.sync.write(Object.assign(new PNG({ width: 37, height: 23 }), { data: image.data }), { filterType });
    assert.deepEqual(readPng(png).data, image.data, `filter ${filterType}`);
  }
  assert.deepEqual(PNG.sync.read(writePng(image)).data, image.data);
});

test('a cell is covered from the top, cropping the sides or the bottom', () => {
  const cases = [
    // [image width, height], the source pixel [row, column] at the cell's top left and bottom right
    { image: [4, 12], top: [0, 0], bottom: [5, 3] }, // taller: the bottom is cropped
    { image: [8, 6], top: [0, 2], bottom: [5, 5] }, // wider: the sides are cropped
    { image: [2, 3], top: [0, 0], bottom: [2, 1] }, // smaller: scaled up to cover
  ];
  for (const { image, top, bottom } of cases) {
    const sheet = { width: 6, height: 7, data: Buffer.alloc(6 * 7 * 4) };
    coverCell(sheet, gradient(...image), 1, 1, 4, 6);
    const at = (x, y) => [...sheet.data.subarray((y * 6 + x) * 4, (y * 6 + x) * 4 + 2)];
    assert.deepEqual(at(1, 1), top, `top left of ${image}`);
    assert.deepEqual(at(4, 6), bottom, `bottom right of ${image}`);
    assert.deepEqual(at(0, 0), [0, 0], `outside the cell of ${image}`);
  }
});

test('a kept cell reads back only when it holds a whole image', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cells-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'c-w56.rgba');
  const image = gradient(5, 3);
  writeRaw(file, image);
  assert.deepEqual(readRaw(file), image);
  assert.deepEqual(fs.readdirSync(dir), ['c-w56.rgba']);
  const whole = fs.readFileSync(file);
  const broken = [
    ['missing', null],
    ['short', whole.subarray(0, whole.length - 1)],
    ['long', Buffer.concat([whole, Buffer.alloc(4)])],
    ['headless', whole.subarray(0, 5)],
    ['empty image', Buffer.alloc(8)],
  ];
  for (const [name, bytes] of broken) {
    fs.rmSync(file, { force: true });
    if (bytes) fs.writeFileSync(file, bytes);
    assert.equal(readRaw(file), null, name);
  }
});

test('GET /captures/sheet answers the thumbnails of many captures in one picture', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const root = makeProject({ capture: fakeCapture('ok 3366cc 120 400') });
  let { json: project } = await engine.api('POST', '/projects', { root });
  await capture(engine, project.id);
  project = await configure(engine, project, { capture: fakeCapture('ok ff8800 400 100') });
  await capture(engine, project.id, ['settings']);
  const { captures } = await workspace(engine, project.id);
  const tall = captures.find((c) => c.screenId === 'home').id;
  const wide = captures.findLast((c) => c.screenId === 'settings').id;
  // One capture's thumbnail is rendered already; the other's comes from its original.
  assert.equal((await engine.api('GET', `/captures/${tall}/thumbnail?width=56`)).status, 200);

  const cells = [tall, 'no-such-capture', wide];
  const res = await engine.api('GET', `/captures/sheet?width=56&height=121&ids=${cells.join(',')}`);
  assert.equal(res.status, 200, res.json?.error);
  assert.equal(res.headers['content-type'], 'image/png');
  const sheet = PNG.sync.read(res.buffer);
  assert.deepEqual([sheet.width, sheet.height], [168, 121]);
  const colours = [0, 1, 2].map((cell) => {
    const seen = new Set();
    for (let y = 0; y < 121; y += 1) {
      for (let x = cell * 56; x < cell * 56 + 56; x += 1) {
        const i = (y * 168 + x) * 4;
        seen.add(sheet.data.subarray(i, i + 4).toString('hex'));
      }
    }
    return [...seen];
  });
  assert.deepEqual(colours, [['3366ccff'], ['00000000'], ['ff8800ff']]);

  // A rendered thumbnail's pixels are kept raw for the sheets; a broken copy is made again.
  const raw = (id) => path.join(engine.dataDir, 'derived', `${id}-w56.rgba`);
  assert.ok(fs.existsSync(raw(tall)));
  assert.ok(!fs.existsSync(raw(wide)));
  fs.writeFileSync(raw(tall), Buffer.from('not pixels'));
  const again = await engine.api('GET', `/captures/sheet?width=56&height=121&ids=${cells.join(',')}`);
  assert.deepEqual(again.buffer, res.buffer);
  assert.deepEqual(readRaw(raw(tall)).data.subarray(0, 4), Buffer.from([0x33, 0x66, 0xcc, 0xff]));

  const bad = [
    ['width=57&height=121&ids=a', /^width:/],
    ['width=56&height=0&ids=a', /^height:/],
    ['width=56&height=121&ids=', /^ids:/],
    [`width=56&height=121&ids=${Array(257).fill('a').join(',')}`, /^ids:/],
    [`width=1200&height=4800&ids=${Array(2).fill('a').join(',')}`, /^ids:/],
  ];
  for (const [query, message] of bad) {
    const answer = await engine.api('GET', `/captures/sheet?${query}`);
    assert.equal(answer.status, 400, query);
    assert.match(answer.json.error, message);
  }
});
