import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startEngine } from './helpers/engine.mjs';
import { makeZip } from './helpers/zip.mjs';
import { png, declaredPng, validParts, entries } from './helpers/devaroruv.mjs';

const MiB = 1024 * 1024;

const archive = (change = () => {}) => {
  const parts = validParts();
  change(parts);
  return makeZip(entries(parts));
};
const withEntries = (change) => {
  const list = entries(validParts());
  change(list);
  return makeZip(list);
};

const CASES = [
  [
    'an absolute name',
    withEntries((l) => l.push({ name: '/etc/passwd', data: 'x' })),
    /"\/etc\/passwd" is an absolute path/,
  ],
  ['a name with ".."', withEntries((l) => l.push({ name: 'images/../../x', data: 'x' })), /leads out of the file/],
  ['a backslash', withEntries((l) => l.push({ name: 'images\\x.png', data: 'x' })), /holds a backslash/],
  ['a drive prefix', withEntries((l) => l.push({ name: 'C:x.png', data: 'x' })), /begins with a drive/],
  ['a control character', withEntries((l) => l.push({ name: 'images/\u0007.png', data: 'x' })), /control characters/],
  ['a symbolic link', withEntries((l) => l.push({ name: 'link', data: '/etc', mode: 0o120777 })), /is a symbolic link/],
  ['a duplicate name', withEntries((l) => l.push({ ...l[1] })), /"project.json" appears twice/],
  ['encryption', withEntries((l) => Object.assign(l[2], { flags: 1 })), /is encrypted/],
  ['another method', withEntries((l) => Object.assign(l[5], { method: 12 })), /compressed with method 12/],
  [
    'too many entries in the end record',
    makeZip(entries(validParts()), { entryCount: 100_001 }),
    /holds 100001 entries, more than 100000/,
    413,
  ],
  [
    'a JSON entry past 64 MiB',
    withEntries((l) => Object.assign(l[3], { data: Buffer.alloc(64 * MiB + 1, 0x20), method: 0 })),
    /"comments.json" is larger than 64 MiB/,
    413,
  ],
  [
    'an image past 64 MiB',
    withEntries((l) => Object.assign(l[5], { data: Buffer.concat([png(4, 8), Buffer.alloc(64 * MiB)]) })),
    /"images\/000001.png" is larger than 64 MiB/,
    413,
  ],
  [
    'an entry inflating past 100 times',
    withEntries((l) => Object.assign(l[4], { data: Buffer.alloc(2 * MiB, 0x20), method: 8 })),
    /inflates to more than 100 times/,
  ],
  ['not a zip', Buffer.from('just text, no archive'), /damaged or not a zip file/],
  ['no manifest', withEntries((l) => l.shift()), /devaroruv.json is missing/],
  ['a newer version', archive((p) => (p.manifest.version = 2)), /version 2, and this engine reads version 1/],
  ['a missing record file', withEntries((l) => l.splice(4, 1)), /positions.json is missing/],
  ['invalid JSON', withEntries((l) => (l[2].data = '[{"id": ')), /captures.json is not valid JSON/],
  [
    'an invalid configuration',
    archive((p) => (p.project.config = { ...p.project.config, capture: { program: 'x', timeoutSeconds: 0 } })),
    /project.json: config.capture.timeoutSeconds: must be from 1 to 7200/,
  ],
  [
    'a path leading out of the project',
    archive((p) => (p.project.config = { ...p.project.config, sourceRoots: ['../elsewhere'] })),
    /config.sourceRoots.0: use paths relative to the project folder/,
  ],
  ['an unknown screen', archive((p) => (p.captures[1].screenId = 'nowhere')), /1.screenId: the screen "nowhere"/],
  ['an unknown state', archive((p) => (p.comments[0].stateId = 'gone')), /"gone" is not a state of the screen "home"/],
  ['a dangling previousId', archive((p) => (p.captures[1].previousId = 'c9')), /"c9" is not an earlier capture/],
  ['a forward previousId', archive((p) => (p.captures[0].previousId = 'c2')), /0.previousId: "c2" is not an earlier/],
  ['a dangling captureId', archive((p) => (p.comments[0].captureId = 'c9')), /0.captureId: "c9" is not a capture/],
  ['an empty comment body', archive((p) => (p.comments[0].body = '   ')), /comments.json: 0.body: must not be empty/],
  ['a pin off the capture', archive((p) => (p.comments[0].pin = { x: 1.5, y: 0 })), /0.pin.x: must be from 0 to 1/],
  ['an unknown positioned screen', archive((p) => (p.positions[0].screenId = 'x')), /positions.json: 0.screenId/],
  ['a duplicate capture id', archive((p) => (p.captures[1].id = 'c1')), /1.id: repeats "c1"/],
  ['a missing image', archive((p) => delete p.images['images/000002.png']), /"images\/000002.png" is not in the file/],
  [
    'an image that is not a PNG',
    archive((p) => (p.images['images/000002.png'] = Buffer.alloc(100, 1))),
    /"images\/000002.png" is not a PNG image/,
  ],
  [
    'an image wider than 16,384 pixels',
    archive((p) => (p.images['images/000002.png'] = declaredPng(16385, 10))),
    /is 16385 × 10 pixels/,
  ],
  [
    'an image over 40 megapixels',
    archive((p) => (p.images['images/000002.png'] = declaredPng(8000, 6000))),
    /is 8000 × 6000 pixels/,
  ],
];

test('hostile archives are refused with a plain message and leave nothing behind', async () => {
  const engine = await startEngine();
  const listing = (folder) => {
    try {
      return fs.readdirSync(path.join(engine.dataDir, folder)).sort();
    } catch {
      return [];
    }
  };
  try {
    const valid = await engine.api('POST', '/import', archive());
    assert.equal(valid.status, 200, `the untouched archive imports: ${valid.json?.error}`);
    const { json: before } = await engine.api('GET', '/workspace');
    const captures = listing('captures');
    for (const [name, bytes, message, status = 400] of CASES) {
      const res = await engine.api('POST', '/import', bytes);
      assert.equal(res.status, status, `${name}: ${res.json?.error}`);
      assert.match(res.json.error, /^This file cannot be imported: /, name);
      assert.match(res.json.error, message, name);
      const { status: alive, json: after } = await engine.api('GET', '/workspace');
      assert.equal(alive, 200, `${name}: the engine still answers`);
      assert.deepEqual(after.projects, before.projects, `${name}: no project stored`);
      assert.deepEqual(listing('captures'), captures, `${name}: no image stored`);
      assert.deepEqual(listing('transfers'), [], `${name}: the stage is gone`);
    }
  } finally {
    await engine.stop();
  }
});
