import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startEngine, tempDir, waitFor } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';
import { seedStore } from './helpers/seed.mjs';
import {
  LAUNCHER,
  launcherMissing,
  makeNativeProject,
  setMode,
  builds,
  nativeRecord,
  waitForPhase,
  appsUnder,
  environmentOf,
} from './helpers/native.mjs';

const skip = launcherMissing;
const withLauncher = (options = {}) => startEngine({ ...options, env: { ORVEL_PREVIEW_LAUNCHER: LAUNCHER } });

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

async function connect(engine, root) {
  const { status, json } = await engine.api('POST', '/projects', { root });
  assert.equal(status, 200, json?.error);
  return json;
}

test(
  'open builds the app, opens it live with the engine in its environment, and close ends it',
  { skip },
  async (t) => {
    const engine = await withLauncher();
    t.after(() => engine.kill());
    const root = makeNativeProject('macos');
    const project = await connect(engine, root);

    const first = await engine.api('POST', '/native/open', { projectId: project.id });
    assert.equal(first.status, 200);
    assert.ok(['queued', 'building'].includes(first.json.phase), first.json.phase);
    // The interface sends an open on every project switch: it must not start a second build.
    const second = await engine.api('POST', '/native/open', { projectId: project.id });
    assert.ok(['queued', 'building', 'launching'].includes(second.json.phase), second.json.phase);

    const { record, screens } = await waitForPhase(engine, project.id, 'live');
    assert.equal(record.active, true);
    assert.match(record.builtAt, /^\d{4}-\d\d-\d\dT/);
    assert.match(record.phaseUpdatedAt, /^\d{4}-\d\d-\d\dT/);
    assert.equal(record.error, undefined);
    const revisions = JSON.parse(fs.readFileSync(path.join(root, 'out', 'revisions.json'), 'utf8'));
    assert.deepEqual(Object.keys(revisions), ['home', 'settings']);
    for (const screen of screens) assert.equal(screen.previewRevision, revisions[screen.id]);
    assert.match(revisions.home, /^[0-9a-f]{64}$/);

    const live = await engine.api('POST', '/native/open', { projectId: project.id });
    assert.equal(live.json.phase, 'live');
    assert.deepEqual(builds(root), ['macos']);

    const apps = appsUnder(engine.dataDir);
    assert.equal(apps.length, 1);
    const env = environmentOf(apps[0].pid);
    for (const entry of [
      `ORVEL_ENGINE_PORT=${engine.port}`,
      `ORVEL_ENGINE_TOKEN=${engine.token}`,
      `ORVEL_PROJECT_ID=${project.id}`,
      `ORVEL_DATA_DIR=${engine.dataDir}`,
    ])
      assert.ok(env.includes(entry), entry);
    assert.ok(!env.some((entry) => entry.startsWith('ORVEL_PREVIEW_LAUNCHER=')));

    const { json: log } = await engine.api('GET', `/native/output?projectId=${project.id}`);
    assert.match(log.output, /native-build\.mjs/);
    assert.match(log.output, /fixture build macos/);
    assert.ok(!log.output.includes('\x1b'), log.output);

    const closed = await engine.api('POST', '/native/close', { projectId: project.id });
    assert.equal(closed.status, 200);
    assert.equal(closed.json.phase, 'closed');
    assert.equal(closed.json.active, false);
    assert.deepEqual(appsUnder(engine.dataDir), []);
    const again = await engine.api('POST', '/native/close', { projectId: project.id });
    assert.equal(again.json.phase, 'closed');
    assert.equal((await nativeRecord(engine, project.id)).screens[0].previewRevision, null);
    assert.deepEqual(fs.readdirSync(path.join(engine.dataDir, 'native', project.id)), []);
  },
);

test('failed builds fail the record with what went wrong', { skip }, async (t) => {
  const engine = await withLauncher();
  t.after(() => engine.kill());
  const cases = [
    { mode: 'fail', error: /^The native build command failed with exit status 3\.$/ },
    { mode: 'hang', timeoutSeconds: 1, error: /^The native build command timed out after 1 seconds\.$/ },
    { mode: 'relative', error: /absolute path to a \.app folder/ },
    { mode: 'noid', error: /^The built application has no bundle identifier\.$/ },
  ];
  for (const { mode, timeoutSeconds, error } of cases) {
    const project = await connect(engine, makeNativeProject(mode, { timeoutSeconds }));
    await engine.api('POST', '/native/open', { projectId: project.id });
    const { record } = await waitForPhase(engine, project.id, 'failed');
    assert.match(record.error, error, mode);
    assert.equal(record.active, false, mode);
  }
  assert.deepEqual(appsUnder(engine.dataDir), []);
});

test('an iOS app opens wrapped; a failed rebuild keeps it live and a good one replaces it', { skip }, async (t) => {
  const engine = await withLauncher();
  t.after(() => engine.kill());
  const root = makeNativeProject('ios', { target: 'ios-on-mac' });
  const project = await connect(engine, root);
  await engine.api('POST', '/native/open', { projectId: project.id });
  await waitForPhase(engine, project.id, 'live');
  const [first] = appsUnder(engine.dataDir);
  assert.match(first.exe, /\/Probe\.app\/Wrapper\/Probe\.app\/FixtureApp$/);

  // A source change rebuilds a live canvas.
  setMode(root, 'fail');
  fs.appendFileSync(path.join(root, 'src', 'home.txt'), 'changed\n');
  const { record } = await waitForPhase(engine, project.id, 'failed');
  assert.equal(record.active, true);
  assert.deepEqual(
    appsUnder(engine.dataDir).map((app) => app.pid),
    [first.pid],
  );

  setMode(root, 'ios');
  fs.appendFileSync(path.join(root, 'src', 'home.txt'), 'changed again\n');
  await waitForPhase(engine, project.id, 'live', () => appsUnder(engine.dataDir).every((app) => app.pid !== first.pid));
  assert.equal(appsUnder(engine.dataDir).length, 1);
  assert.equal(fs.readdirSync(path.join(engine.dataDir, 'native', project.id)).length, 1);
});

test('a source change during a build starts it again with the new sources', { skip }, async (t) => {
  const engine = await withLauncher();
  t.after(() => engine.kill());
  const root = makeNativeProject('slow');
  const project = await connect(engine, root);
  await engine.api('POST', '/native/open', { projectId: project.id });
  await waitFor(() => fs.existsSync(path.join(root, 'out', 'builds')), { what: 'the slow build to start' });
  setMode(root, 'macos');
  fs.appendFileSync(path.join(root, 'src', 'home.txt'), 'changed\n');
  const { screens } = await waitForPhase(engine, project.id, 'live');
  assert.deepEqual(builds(root), ['slow', 'macos']);
  const revisions = JSON.parse(fs.readFileSync(path.join(root, 'out', 'revisions.json'), 'utf8'));
  assert.equal(screens.find((screen) => screen.id === 'home').previewRevision, revisions.home);
});

test('open refuses unknown projects, imported snapshots and projects without a native preview or launcher', async (t) => {
  const dataDir = tempDir();
  const nativePreview = { build: { program: 'make', args: [], timeoutSeconds: 60 }, target: 'macos' };
  await seedStore(dataDir, (store) => [
    {
      put: 'projects',
      record: {
        id: 'p_imported',
        name: 'Snapshot',
        root: '',
        imported: true,
        createdAt: new Date().toISOString(),
        config: { name: 'Snapshot', screens: [], nativePreview },
        seq: store.nextSeq(),
      },
    },
  ]);
  const launcher = path.join(dataDir, 'no-launcher');
  const engine = await startEngine({ dataDir, env: { ORVEL_PREVIEW_LAUNCHER: launcher } });
  t.after(() => engine.kill());
  const project = await connect(engine, makeProject());
  const plain = await engine.api('POST', '/native/open', { projectId: project.id });
  assert.equal(plain.status, 409);
  assert.match(plain.json.error, /no native preview/);
  const imported = await engine.api('POST', '/native/open', { projectId: 'p_imported' });
  assert.equal(imported.status, 409);
  assert.match(imported.json.error, /^Imported snapshots have no live native canvas\.$/);
  // Without its launcher the build does not even start.
  const lost = await connect(engine, makeProject({ nativePreview }));
  await engine.api('POST', '/native/open', { projectId: lost.id });
  const { record } = await waitForPhase(engine, lost.id, 'failed');
  assert.equal(record.error, `The preview launcher is missing: ${launcher}`);
  const unknown = await engine.api('POST', '/native/open', { projectId: 'p_nowhere' });
  assert.equal(unknown.status, 404);
  assert.equal((await engine.api('GET', '/native/output?projectId=p_nowhere')).status, 404);
});

test('a build under way ends with an engine killed outright', { skip }, async (t) => {
  const engine = await withLauncher();
  t.after(() => engine.kill());
  const root = makeNativeProject('hang');
  const project = await connect(engine, root);
  await engine.api('POST', '/native/open', { projectId: project.id });
  const pidFile = path.join(root, 'out', 'pid');
  const pid = await waitFor(() => fs.existsSync(pidFile) && Number(fs.readFileSync(pidFile, 'utf8')), {
    what: 'the build to start',
  });
  await engine.kill();
  await waitFor(() => !alive(pid), { what: `the build ${pid} to end with the engine` });
});

for (const end of ['stop', 'kill']) {
  test(
    `an engine ${end === 'stop' ? 'stopped with SIGTERM' : 'killed with SIGKILL'} leaves no app, and its successor claims no canvas`,
    { skip },
    async (t) => {
      const dataDir = tempDir();
      const engine = await withLauncher({ dataDir });
      t.after(() => engine.kill());
      const project = await connect(engine, makeNativeProject('macos'));
      await engine.api('POST', '/native/open', { projectId: project.id });
      await waitForPhase(engine, project.id, 'live');
      assert.equal(appsUnder(dataDir).length, 1);
      await engine[end]();
      if (end === 'stop') assert.deepEqual(appsUnder(dataDir), []);
      else await waitFor(() => appsUnder(dataDir).length === 0, { what: 'the app to end with its launcher' });

      const next = await withLauncher({ dataDir });
      t.after(() => next.kill());
      const { record } = await nativeRecord(next, project.id);
      assert.equal(record, undefined);
    },
  );
}
