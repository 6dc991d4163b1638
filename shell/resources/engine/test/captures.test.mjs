import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { startEngine, tempDir, waitFor } from './helpers/engine.mjs';
import { makeProject, fakeCapture } from './helpers/fixtures.mjs';
import { workspace, waitForJob, configure, capture, alive, hangingCapture } from './helpers/jobs.mjs';

test('capture jobs store captures with history, change marks and images', async (t) => {
  // With no umask to help, what the engine keeps must still be the user's alone.
  const engine = await startEngine({ umask: '000' });
  t.after(() => engine.kill());
  const root = makeProject({
    capture: fakeCapture('ok 3366cc'),
    // Coloured, as build tools print on a terminal.
    build: { program: process.execPath, args: ['-e', 'console.log("\\x1b[1mbuilding\\x1b[0m the app")'] },
  });
  const { json: project } = await engine.api('POST', '/projects', { root });

  const started = await engine.api('POST', '/capture', { projectId: project.id });
  assert.equal(started.status, 200);
  assert.equal(started.json.status, 'queued');
  assert.deepEqual(started.json.screenIds, ['home', 'settings']);
  const job = await waitForJob(engine, project.id, started.json.id);
  assert.equal(job.status, 'complete', job.error);
  assert.match(job.output, /building the app/);
  assert.ok(!job.output.includes('\x1b'), job.output);
  assert.match(job.output, /fake capture ok: 3 images/);

  let snapshot = await workspace(engine, project.id);
  assert.equal(snapshot.captures.length, 3);
  const first = snapshot.captures.find((c) => c.screenId === 'home' && c.stateId === 'default');
  assert.deepEqual(
    {
      status: first.status,
      changed: first.changed,
      previousId: first.previousId,
      platform: first.platform,
      device: first.device,
      deviceName: first.deviceName,
      locale: first.locale,
    },
    {
      status: 'captured',
      changed: false,
      previousId: null,
      platform: 'web',
      device: 'fake',
      deviceName: 'Fake Phone',
      locale: 'en-US',
    },
  );
  assert.match(first.sourceRevision, /^[0-9a-f]{64}$/);
  assert.equal(snapshot.captures.find((c) => c.stateId === 'empty').status, 'verified');
  assert.ok(
    snapshot.screens.every((s) => s.stale === false),
    'captured screens are current',
  );
  assert.ok(snapshot.activities.some((a) => a.kind === 'capture' && /Captured 3 images of 2 screens/.test(a.message)));

  // A new colour changes the pixels; the same colour again does not.
  await configure(engine, project, { capture: fakeCapture('ok ff0000') });
  assert.equal((await capture(engine, project.id, ['home'])).status, 'complete');
  assert.equal((await capture(engine, project.id, ['home'])).status, 'complete');
  snapshot = await workspace(engine, project.id);
  const homeDefault = snapshot.captures.filter((c) => c.screenId === 'home' && c.stateId === 'default');
  assert.equal(homeDefault.length, 3, 'oldest first, all three kept');
  assert.deepEqual(
    homeDefault.map((c) => c.changed),
    [false, true, false],
  );
  assert.deepEqual(
    homeDefault.map((c) => c.previousId),
    [null, homeDefault[0].id, homeDefault[1].id],
  );

  await t.test('images, thumbnails and differences', async () => {
    const image = await engine.api('GET', `/captures/${first.id}/image`);
    assert.equal(image.status, 200);
    assert.equal(image.headers['content-type'], 'image/png');
    assert.equal(PNG.sync.read(image.buffer).width, 120);
    for (const [width, expected] of [
      [56, [56, 112]],
      [300, [120, 240]],
      [1200, [120, 240]],
    ]) {
      const res = await engine.api('GET', `/captures/${first.id}/thumbnail?width=${width}`);
      assert.equal(res.status, 200);
      const png = PNG.sync.read(res.buffer);
      assert.deepEqual([png.width, png.height], expected, `width ${width}`);
      assert.deepEqual([...png.data.subarray(0, 4)], [0x33, 0x66, 0xcc, 255]);
    }
    assert.ok(fs.existsSync(path.join(engine.dataDir, 'derived', `${first.id}-w56.png`)), 'thumbnails are kept');
    for (const width of ['57', '0', '', 'abc', '300.0', '0300']) {
      const res = await engine.api('GET', `/captures/${first.id}/thumbnail?width=${width}`);
      assert.equal(res.status, 400, width);
      assert.match(res.json.error, /56, 300, 600 or 1200/);
    }
    const diff = await engine.api('GET', `/captures/${homeDefault[1].id}/diff`);
    assert.equal(diff.status, 200);
    const pixels = PNG.sync.read(diff.buffer);
    assert.deepEqual([...pixels.data.subarray(0, 4)], [0xcc, 0x66, 0xcc, 255]);
    const same = PNG.sync.read((await engine.api('GET', `/captures/${homeDefault[2].id}/diff`)).buffer);
    assert.deepEqual([...same.data.subarray(0, 4)], [0, 0, 0, 255]);
    const none = await engine.api('GET', `/captures/${first.id}/diff`);
    assert.equal(none.status, 404);
    assert.match(none.json.error, /no earlier capture/);
    for (const target of [
      '/captures/c_missing/image',
      '/captures/..%2F..%2Fstore%2Fstate/image',
      '/captures/%2E%2E/thumbnail?width=56',
      '/capture-record/..',
    ]) {
      const res = await engine.api('GET', target);
      assert.equal(res.status, 404, target);
      assert.ok(res.json.error);
    }
  });

  await t.test('the data directory holds only user-only folders and files', () => {
    const loose = [];
    const walk = (dir) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const full = path.join(dir, entry.name);
        const mode = fs.statSync(full).mode & 0o777;
        // The one program there, which agents run, is the user's alone too.
        const executable = entry.isDirectory() || entry.name === 'orvel-task';
        if (mode !== (executable ? 0o700 : 0o600)) loose.push(`${entry.name} ${mode.toString(8)}`);
        if (entry.isDirectory()) walk(full);
      }
    };
    walk(engine.dataDir);
    assert.deepEqual(loose, []);
  });

  await t.test('capture history and records page newest first', async () => {
    const page = await engine.api('GET', `/capture-history?projectId=${project.id}&screenId=home&stateId=default`);
    assert.deepEqual(
      page.json.captures.map((c) => c.id),
      homeDefault.map((c) => c.id).reverse(),
    );
    assert.equal(page.json.next, null);
    const record = await engine.api('GET', `/capture-record/${encodeURIComponent(homeDefault[1].id)}`);
    assert.deepEqual(record.json, homeDefault[1]);
    const bad = await engine.api(
      'GET',
      `/capture-history?projectId=${project.id}&screenId=home&stateId=default&before=!!`,
    );
    assert.equal(bad.status, 400);
    const jobs = await engine.api('GET', `/task-history?kind=jobs&projectId=${project.id}`);
    assert.equal(jobs.json.records.length, 3);
    assert.equal(jobs.json.next, null);
    assert.ok(jobs.json.records[0].createdAt >= jobs.json.records[2].createdAt);
    const batches = await engine.api('GET', `/task-history?kind=batches&projectId=${project.id}`);
    assert.deepEqual(batches.json, { records: [], next: null });
    for (const kind of ['other', '__proto__', 'constructor', 'toString']) {
      const res = await engine.api('GET', `/task-history?kind=${kind}&projectId=${project.id}`);
      assert.equal(res.status, 400, kind);
      assert.match(res.json.error, /^kind: /);
    }
  });

  await t.test('a source edit marks the screen stale and is reported', async () => {
    fs.appendFileSync(path.join(root, 'src', 'settings.txt'), 'edited\n');
    const stale = await waitFor(
      async () => (await workspace(engine, project.id)).screens.find((s) => s.id === 'settings' && s.stale),
      {
        timeoutMs: 10000,
        what: 'settings to become stale',
      },
    );
    assert.equal(stale.stale, true);
    const snap = await workspace(engine, project.id);
    assert.equal(snap.screens.find((s) => s.id === 'home').stale, false, 'other screens stay current');
    assert.ok(snap.activities.some((a) => a.kind === 'source' && /Settings/.test(a.message)));
  });
});

test('a running capture counts the images in its output folder against the screen states asked for', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const root = makeProject({ capture: fakeCapture('stepwise') });
  const { json: project } = await engine.api('POST', '/projects', { root });
  const { json: job } = await engine.api('POST', '/capture', { projectId: project.id });
  const progress = (record) => record.progress && `${record.progress.done} of ${record.progress.total}`;
  const running = await waitFor(
    async () => (await workspace(engine, project.id)).jobs.find((j) => j.id === job.id && j.progress?.done === 1),
    { what: 'the first image to be counted' },
  );
  assert.deepEqual([running.status, progress(running)], ['capturing', '1 of 3']);
  fs.writeFileSync(path.join(root, 'continue'), '');
  const done = await waitForJob(engine, project.id, job.id);
  assert.deepEqual([done.status, progress(done)], ['complete', '3 of 3']);
});

test('capture job failures, time-outs and cancels end cleanly', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const root = makeProject();
  const { json: project } = await engine.api('POST', '/projects', { root });

  const refused = await engine.api('POST', '/capture', { projectId: project.id });
  assert.equal(refused.status, 409);
  assert.match(refused.json.error, /no capture command/);

  const cases = [
    ['fail', {}, /capture command failed with exit status 3/, /boom/],
    ['outside', {}, /captures\.0\.file: \.\.\/escape\.png lies outside the capture output folder/, null],
    ['not-png', {}, /captures\.0\.file: home--default\.png is not a readable PNG image/, null],
    ['ok 3366cc 16385 1', {}, /home--default\.png is not a readable PNG image \(The image is 16385 × 1 pixels/, null],
    ['no-manifest', {}, /wrote no manifest\.json/, null],
    ['hang', { timeoutSeconds: 1 }, /timed out after 1 seconds/, null],
    [
      'ok',
      { program: '/nonexistent/capture-tool' },
      /capture command could not start \(\/nonexistent\/capture-tool\)/,
      null,
    ],
  ];
  for (const [mode, extra, error, output] of cases) {
    const current = await configure(engine, project, { capture: fakeCapture(mode, extra) });
    const job = await capture(engine, current.id);
    assert.equal(job.status, 'failed', mode);
    assert.match(job.error, error, mode);
    if (output) assert.match((await engine.api('GET', `/output/?kind=jobs&id=${job.id}`)).json.output, output);
  }
  const snapshot = await workspace(engine, project.id);
  assert.equal(snapshot.captures.length, 0, 'a failed job stores nothing');
  await waitFor(() => !alive(Number(fs.readFileSync(path.join(root, 'grandchild.pid'), 'utf8'))), {
    what: 'the timed-out grandchild to end',
  });

  const unknown = await engine.api('POST', '/capture', { projectId: project.id, screenIds: ['home', 'ghost'] });
  assert.equal(unknown.status, 400);
  assert.match(unknown.json.error, /^screenIds\.1: The screen "ghost"/);

  await t.test('cancel kills the whole process group', async () => {
    fs.rmSync(path.join(root, 'grandchild.pid'));
    await configure(engine, project, { capture: fakeCapture('hang') });
    const { json: running } = await engine.api('POST', '/capture', { projectId: project.id });
    const { json: queued } = await engine.api('POST', '/capture', { projectId: project.id });
    await waitForJob(engine, project.id, running.id, ['capturing']);
    const pid = await waitFor(
      () =>
        fs.existsSync(path.join(root, 'grandchild.pid')) &&
        Number(fs.readFileSync(path.join(root, 'grandchild.pid'), 'utf8')),
      { what: 'grandchild pid' },
    );
    assert.equal(
      (await engine.api('GET', `/workspace?projectId=${project.id}`)).json.jobs.find((j) => j.id === queued.id).status,
      'queued',
    );

    const cancelQueued = await engine.api('POST', '/cancel', { id: queued.id, kind: 'job' });
    assert.equal(cancelQueued.status, 200);
    assert.equal(cancelQueued.json.status, 'cancelled');
    const cancel = await engine.api('POST', '/cancel', { id: running.id, kind: 'job' });
    assert.equal(cancel.status, 200);
    const ended = await waitForJob(engine, project.id, running.id);
    assert.equal(ended.status, 'cancelled');
    await waitFor(() => !alive(pid), { what: 'the cancelled grandchild to end' });

    const twice = await engine.api('POST', '/cancel', { id: running.id, kind: 'job' });
    assert.equal(twice.status, 409);
    assert.equal((await engine.api('POST', '/cancel', { id: 'j_missing', kind: 'job' })).status, 404);
    assert.equal((await engine.api('POST', '/cancel', { id: 'b_missing', kind: 'batch' })).status, 404);
  });
});

test('autoCapture captures screens whose source changed', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const root = makeProject({ capture: fakeCapture('ok'), autoCapture: true });
  const { json: project } = await engine.api('POST', '/projects', { root });
  await capture(engine, project.id);
  fs.writeFileSync(path.join(root, 'src', 'home.txt'), 'new home\n');
  const job = await waitFor(
    async () =>
      (await workspace(engine, project.id)).jobs.find((j) => j.status === 'complete' && j.screenIds.length === 1),
    {
      timeoutMs: 15000,
      what: 'an automatic capture',
    },
  );
  assert.deepEqual(job.screenIds, ['home']);
  const snapshot = await workspace(engine, project.id);
  assert.ok(snapshot.screens.every((s) => !s.stale));
});

test('image renders beyond the in-flight bound answer 429 with Retry-After', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const root = makeProject({ capture: fakeCapture('ok 3366cc 1600 3200') });
  const { json: project } = await engine.api('POST', '/projects', { root });
  assert.equal((await capture(engine, project.id)).status, 'complete');
  const ids = (await workspace(engine, project.id)).captures.map((c) => c.id);
  const targets = ids.flatMap((id) => [56, 300, 600, 1200].map((width) => `/captures/${id}/thumbnail?width=${width}`));
  const answers = await Promise.all(targets.map((target) => engine.api('GET', target)));
  const busy = answers.filter((res) => res.status === 429);
  assert.ok(busy.length > 0, 'some renders are refused while the workers are full');
  assert.ok(busy.every((res) => res.headers['retry-after'] === '1' && /busy/.test(res.json.error)));
  assert.ok(answers.every((res) => res.status === 200 || res.status === 429));
  for (const target of targets) {
    const res = await engine.api('GET', target);
    assert.equal(res.status, 200, target);
  }
});

test('SIGTERM during a capture cancels it, ends its processes and exits cleanly', async (t) => {
  const dataDir = tempDir();
  const engine = await startEngine({ dataDir });
  t.after(() => engine.kill());
  const { project, job, pid } = await hangingCapture(engine);
  assert.deepEqual(await engine.stop(), { code: 0, signal: null });
  await waitFor(() => !alive(pid), { what: 'the capture processes to end' });

  const restarted = await startEngine({ dataDir });
  t.after(() => restarted.kill());
  const ended = (await workspace(restarted, project.id)).jobs.find((j) => j.id === job.id);
  assert.equal(ended.status, 'cancelled');
});
