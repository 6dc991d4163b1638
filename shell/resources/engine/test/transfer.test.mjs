import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import http from 'node:http';
import { execFileSync } from 'node:child_process';
import { startEngine, tempDir } from './helpers/engine.mjs';
import { makeProject, fakeCapture } from './helpers/fixtures.mjs';
import { capture, configure, workspace } from './helpers/jobs.mjs';
import { makeZip, readZip } from './helpers/zip.mjs';
import { png, validParts, entries as archiveEntries } from './helpers/devaroruv.mjs';

const listing = (dir) => (fs.existsSync(dir) ? fs.readdirSync(dir).sort() : []);

/** A connected project with two rounds of captures (none of "about"), comments (one resolved) and positions. */
async function populatedProject(engine) {
  const root = makeProject({
    screens: [
      {
        id: 'home',
        title: 'Home',
        files: ['src/home.txt'],
        states: [
          { id: 'default', name: 'Default' },
          { id: 'empty', name: 'Empty' },
        ],
      },
      { id: 'settings', title: 'Settings', files: ['src/settings.txt'] },
      { id: 'about', title: 'About', files: ['src/about.txt'] },
    ],
    capture: fakeCapture('ok 3366cc'),
    edges: [{ id: 'e1', from: 'home', to: 'settings', action: 'open_settings', evidence: 'observed' }],
    sourceRoots: ['src'],
    locale: 'de-DE',
  });
  let { json: project } = await engine.api('POST', '/projects', { root });
  await capture(engine, project.id, ['home', 'settings']);
  project = await configure(engine, project, { capture: fakeCapture('ok cc3366') });
  await capture(engine, project.id, ['home', 'settings']);
  const { captures } = await workspace(engine, project.id);
  const pinned = captures.at(-1);
  const comment = (body) => engine.api('POST', '/comments', body).then((res) => res.json);
  await comment({ ...pinned, projectId: project.id, captureId: pinned.id, body: 'Too dark', pin: { x: 0.25, y: 0.5 } });
  const loose = await comment({ projectId: project.id, screenId: 'settings', stateId: 'default', body: 'Rename' });
  await engine.api('PATCH', `/comments/${loose.id}`, { status: 'resolved' });
  await engine.api('POST', '/positions', {
    projectId: project.id,
    layout: 'light-table',
    positions: [{ screenId: 'home', position: { x: 40, y: -12.5 } }],
  });
  return project;
}

const image = (engine, id) => engine.api('GET', `/captures/${id}/image`).then((res) => res.buffer);

/** Checks that `copy` is `original` imported: same content, new ids, references remapped, read-only. */
async function assertImportedCopy(engine, original, copy) {
  const [from, to] = [await workspace(engine, original.id), await workspace(engine, copy.id)];
  assert.equal(from.screens.find((s) => s.id === 'about').stale, true, 'uncaptured at home');
  assert.equal(copy.imported, true);
  assert.equal(copy.root, '');
  assert.equal(copy.name, original.name);
  assert.deepEqual(copy.config, original.config);
  assert.equal(to.captures.length, from.captures.length);
  const ids = new Map(from.captures.map((capture, i) => [capture.id, to.captures[i].id]));
  from.captures.forEach((capture, i) => {
    const imported = to.captures[i];
    assert.notEqual(imported.id, capture.id);
    assert.equal(imported.status, 'imported');
    assert.equal(imported.previousId, capture.previousId === null ? null : ids.get(capture.previousId));
    for (const field of ['screenId', 'stateId', 'changed', 'createdAt', 'sourceRevision', 'platform', 'deviceName'])
      assert.deepEqual(imported[field], capture[field], field);
  });
  assert.ok(
    to.captures.some((capture) => capture.previousId !== null && capture.changed),
    'chains came along',
  );
  for (const [id, copied] of ids) assert.ok((await image(engine, id)).equals(await image(engine, copied)));
  assert.deepEqual(
    to.comments.map((c) => [c.body, c.pin, c.status, c.screenId, c.stateId, c.captureId]),
    from.comments.map((c) => [c.body, c.pin, c.status, c.screenId, c.stateId, c.captureId && ids.get(c.captureId)]),
  );
  assert.deepEqual(
    to.screens.map((s) => [s.id, s.lightTablePosition, s.stale]),
    from.screens.map((s) => [s.id, s.lightTablePosition, false]),
  );
  assert.match(to.activities[0].message, /^Imported Fixture \(6 captures, 2 comments\)$/);
}

test('a project goes out and comes back whole, by download, upload, file and a zip under a folder', async () => {
  const engine = await startEngine();
  try {
    const project = await populatedProject(engine);
    const download = await engine.api('GET', `/export?projectId=${encodeURIComponent(project.id)}`);
    assert.equal(download.status, 200);
    assert.equal(download.headers['content-type'], 'application/zip');
    assert.equal(Number(download.headers['content-length']), download.buffer.length);
    const entries = await readZip(download.buffer);
    assert.deepEqual(
      entries.slice(0, 5).map((e) => e.name),
      ['devaroruv.json', 'project.json', 'captures.json', 'comments.json', 'positions.json'],
    );
    assert.deepEqual(
      entries.slice(5).map((e) => [e.name, e.method]),
      [1, 2, 3, 4, 5, 6].map((n) => [`images/00000${n}.png`, 0]),
    );

    const uploaded = await engine.api('POST', '/import', download.buffer);
    assert.equal(uploaded.status, 200, uploaded.json.error);
    await assertImportedCopy(engine, project, uploaded.json);

    const folder = tempDir();
    const destination = path.join(folder, 'Fixture.dadero');
    const written = await engine.api('POST', '/export-file', { projectId: project.id, destination });
    assert.deepEqual(written.json, { path: destination, bytes: fs.statSync(destination).size });
    const fromFile = await engine.api('POST', '/import-file', { source: destination });
    assert.equal(fromFile.status, 200, fromFile.json.error);
    await assertImportedCopy(engine, project, fromFile.json);

    const zipped = path.join(folder, 'Fixture.zip');
    const nested = entries.map((entry) => ({ ...entry, name: `Fixture export/${entry.name}` }));
    const finder = { name: '__MACOSX/Fixture export/._devaroruv.json', data: 'resource fork' };
    fs.writeFileSync(zipped, makeZip([{ name: 'Fixture export/', data: '' }, ...nested, finder]));
    const fromZip = await engine.api('POST', '/import-file', { source: zipped });
    assert.equal(fromZip.status, 200, fromZip.json.error);
    await assertImportedCopy(engine, project, fromZip.json);
    assert.equal(new Set([uploaded.json.id, fromFile.json.id, fromZip.json.id]).size, 3, 'each import is its own');

    const again = await engine.api('GET', `/export?projectId=${encodeURIComponent(fromZip.json.id)}`);
    const twice = await engine.api('POST', '/import', again.buffer);
    await assertImportedCopy(engine, project, twice.json);

    assert.deepEqual(listing(path.join(engine.dataDir, 'transfers')), []);
  } finally {
    await engine.stop();
  }
});

test('an imported project is read-only: no capture, no settings change', async () => {
  const engine = await startEngine();
  try {
    const project = await populatedProject(engine);
    const { buffer } = await engine.api('GET', `/export?projectId=${project.id}`);
    const { json: imported } = await engine.api('POST', '/import', buffer);
    const captured = await engine.api('POST', '/capture', { projectId: imported.id });
    assert.equal(captured.status, 409);
    assert.equal(captured.json.error, 'Imported snapshots cannot be captured.');
    const saved = await engine.api('POST', '/config', { projectId: imported.id, config: imported.config });
    assert.equal(saved.status, 409);
    assert.equal(saved.json.error, 'Imported snapshots are read-only: their settings cannot be changed.');
  } finally {
    await engine.stop();
  }
});

test('an export to a file replaces it whole or leaves it untouched', async () => {
  const engine = await startEngine();
  try {
    const project = await populatedProject(engine);
    const folder = tempDir();
    const destination = path.join(folder, 'out.dadero');
    fs.writeFileSync(destination, 'old');
    fs.mkdirSync(path.join(folder, 'taken'));
    const refusals = [
      [{ destination: 'out.dadero' }, 400, /^destination: Choose an absolute path/],
      [{ destination: path.join(folder, 'missing', 'x.dadero') }, 400, /^destination: The folder .* does not exist/],
      [{ destination: path.join(folder, 'taken') }, 400, /is a folder; choose a file name/],
      [{ destination: '/dev/null' }, 400, /is not a regular file/],
      [{ destination, projectId: 'p_unknown' }, 404, /not in the library/],
    ];
    for (const [body, status, message] of refusals) {
      const res = await engine.api('POST', '/export-file', { projectId: project.id, ...body });
      assert.equal(res.status, status, JSON.stringify(body));
      assert.match(res.json.error, message);
    }
    // A capture image gone from the data directory fails the export part-way.
    const { captures } = await workspace(engine, project.id);
    const original = path.join(engine.dataDir, 'captures', `${captures.at(-1).id}.png`);
    const kept = fs.readFileSync(original);
    fs.rmSync(original);
    const failed = await engine.api('POST', '/export-file', { projectId: project.id, destination });
    assert.equal(failed.status, 500);
    assert.match(failed.json.error, /A capture image of this project is missing/);
    const download = await engine.api('GET', `/export?projectId=${project.id}`);
    assert.equal(download.status, 500, 'a download that cannot be built is an error, not a cut file');
    assert.match(download.json.error, /A capture image of this project is missing/);
    assert.equal(fs.readFileSync(destination, 'utf8'), 'old');
    assert.deepEqual(listing(folder), ['out.dadero', 'taken']);

    fs.writeFileSync(original, kept);
    const written = await engine.api('POST', '/export-file', { projectId: project.id, destination });
    assert.equal(written.status, 200);
    assert.equal(fs.readFileSync(destination).subarray(0, 2).toString(), 'PK');
    assert.deepEqual(listing(folder), ['out.dadero', 'taken'], 'no temporary file stays beside it');
    assert.deepEqual(listing(path.join(engine.dataDir, 'transfers')), []);
  } finally {
    await engine.stop();
  }
});

test('an import names only a regular file of at most 2 GiB, and an upload over 2 GiB is refused unread', async () => {
  const engine = await startEngine();
  try {
    const folder = tempDir();
    const fifo = path.join(folder, 'pipe.dadero');
    execFileSync('mkfifo', [fifo]);
    const huge = path.join(folder, 'huge.dadero');
    fs.writeFileSync(huge, '');
    fs.truncateSync(huge, 2 * 1024 ** 3 + 1);
    const text = path.join(folder, 'notes.dadero');
    fs.writeFileSync(text, 'not an archive');
    const refusals = [
      ['notes.dadero', 400, /^source: Choose the absolute path/],
      [path.join(folder, 'gone.dadero'), 400, /^source: The file .* does not exist/],
      [folder, 400, /is a folder; choose a .dadero or .zip file/],
      [fifo, 400, /is not a regular file/],
      ['/dev/zero', 400, /is not a regular file/],
      [huge, 413, /^This file cannot be imported: it is larger than 2 GiB/],
      [text, 400, /^This file cannot be imported: it is damaged or not a zip file/],
    ];
    for (const [source, status, message] of refusals) {
      const res = await engine.api('POST', '/import-file', { source });
      assert.equal(res.status, status, source);
      assert.match(res.json.error, message);
    }

    const answer = await new Promise((resolve, reject) => {
      const req = http.request({
        host: '127.0.0.1',
        port: engine.port,
        method: 'POST',
        path: '/api/import',
        headers: {
          Host: `127.0.0.1:${engine.port}`,
          Authorization: `Bearer ${engine.token}`,
          'Content-Length': String(2 * 1024 ** 3 + 1),
        },
      });
      req.on('response', (res) => {
        let body = '';
        res.on('data', (chunk) => (body += chunk));
        res.on('end', () => resolve({ status: res.statusCode, body: JSON.parse(body) }));
      });
      req.on('error', reject);
      // Only the start of the body: the answer must come without the rest.
      req.write(Buffer.alloc(64 * 1024));
    });
    assert.equal(answer.status, 413);
    assert.match(answer.body.error, /it is larger than 2 GiB/);
    assert.deepEqual(listing(path.join(engine.dataDir, 'transfers')), []);
    assert.deepEqual((await engine.api('GET', '/workspace')).json.projects, []);
  } finally {
    await engine.stop();
  }
});

test('a stage left by a crash goes at the next start, with the images it had moved', async () => {
  const engine = await startEngine();
  const project = await populatedProject(engine);
  await engine.stop();
  const { dataDir } = engine;
  const stage = path.join(dataDir, 'transfers', '0123456789abcdef');
  fs.mkdirSync(stage, { recursive: true });
  fs.writeFileSync(path.join(stage, '0.png'), 'staged');
  const orphan = 'c_00000000000000aa';
  fs.writeFileSync(path.join(stage, 'moving.json'), JSON.stringify([orphan]));
  fs.writeFileSync(path.join(dataDir, 'captures', `${orphan}.png`), 'moved, never committed');
  const kept = listing(path.join(dataDir, 'captures')).filter((name) => !name.startsWith(orphan));
  const again = await startEngine({ dataDir });
  try {
    await workspace(again, project.id);
    assert.deepEqual(listing(path.join(dataDir, 'transfers')), []);
    assert.deepEqual(listing(path.join(dataDir, 'captures')), kept);
  } finally {
    await again.stop();
  }
});

test('a full disk fails an import or an export with 507 and leaves nothing behind', async () => {
  // ulimit -f blocks: every file the engine writes stays under about half a megabyte, as on a full disk.
  const engine = await startEngine({ fileSizeLimit: 1024 });
  const noise = (side) => png(side, side, (i) => (Math.imul(i, 2654435761) >>> 24) & 0xff);
  const folder = tempDir();
  const write = (name, images) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, makeZip(archiveEntries({ ...validParts(), images })));
    return file;
  };
  const fits = write('fits.dadero', { 'images/000001.png': noise(270), 'images/000002.png': noise(270) });
  const tooBig = write('big.dadero', { 'images/000001.png': noise(4), 'images/000002.png': noise(600) });
  try {
    const { json: project, status } = await engine.api('POST', '/import-file', { source: fits });
    assert.equal(status, 200, 'each image file fits');
    const destination = path.join(folder, 'out.dadero');
    fs.writeFileSync(destination, 'old');
    const before = (await engine.api('GET', '/workspace')).json.projects;
    const stored = listing(path.join(engine.dataDir, 'captures'));
    const attempts = [
      ['an upload', () => engine.api('POST', '/import', fs.readFileSync(tooBig))],
      ['an import of a file', () => engine.api('POST', '/import-file', { source: tooBig })],
      ['an export to a file', () => engine.api('POST', '/export-file', { projectId: project.id, destination })],
      ['a download', () => engine.api('GET', `/export?projectId=${project.id}`)],
    ];
    for (const [name, attempt] of attempts) {
      const res = await attempt();
      assert.equal(res.status, 507, `${name}: ${res.buffer}`);
      assert.match(
        res.json.error,
        /^The (engine could not save this change|Devaroruv could not be written to .*): /,
        name,
      );
    }
    assert.deepEqual((await engine.api('GET', '/workspace')).json.projects, before);
    assert.deepEqual(listing(path.join(engine.dataDir, 'captures')), stored);
    assert.deepEqual(listing(path.join(engine.dataDir, 'transfers')), []);
    assert.equal(fs.readFileSync(destination, 'utf8'), 'old');
    assert.deepEqual(listing(folder), ['big.dadero', 'fits.dadero', 'out.dadero']);
  } finally {
    await engine.stop();
  }
});
