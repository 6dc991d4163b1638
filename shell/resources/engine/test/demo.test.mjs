import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { startEngine, tempDir, ENGINE_DIR } from './helpers/engine.mjs';
import { workspace, waitForJob } from './helpers/jobs.mjs';

const EXAMPLES = path.resolve(ENGINE_DIR, '../../../examples');

test('the demo project is connected on first start and captured for real in Chromium', async (t) => {
  assert.ok(fs.existsSync(path.join(EXAMPLES, 'node_modules', 'playwright-core')), 'run npm ci in examples/ first');
  // A copy keeps the repository clean while the engine and the capture work in it.
  const root = path.join(tempDir('quendry-demo-'), 'trailhead');
  fs.cpSync(path.join(EXAMPLES, 'trailhead'), root, { recursive: true });
  fs.symlinkSync(path.join(EXAMPLES, 'node_modules'), path.join(root, 'node_modules'));

  const engine = await startEngine({ env: { ORVEL_DEMO_PROJECT: root } });
  t.after(() => engine.kill());
  let snapshot = await workspace(engine, '');
  assert.equal(snapshot.projects.length, 1);
  const [project] = snapshot.projects;
  assert.equal(project.name, 'Trailhead');
  assert.equal(snapshot.screens.length, 20);
  assert.equal(new Set(snapshot.screens.map((s) => s.group)).size, 6);
  assert.ok(snapshot.screens.every((s) => s.stale));
  const states = snapshot.screens.reduce((sum, s) => sum + s.states.length, 0);

  const started = await engine.api('POST', '/capture', { projectId: project.id });
  assert.equal(started.status, 200, started.buffer.toString());
  const job = await waitForJob(engine, project.id, started.json.id, undefined, 150000);
  assert.equal(job.status, 'complete', `${job.error}\n${job.output}`);

  snapshot = await workspace(engine, project.id);
  assert.equal(snapshot.captures.length, states);
  assert.ok(snapshot.screens.every((s) => !s.stale));
  const capture = snapshot.captures.find((c) => c.screenId === 'home' && c.stateId === 'empty');
  assert.equal(capture.deviceName, 'Phone 390 × 844');
  const image = PNG.sync.read((await engine.api('GET', `/captures/${capture.id}/image`)).buffer);
  assert.deepEqual([image.width, image.height], [780, 1688]);
  const thumb = PNG.sync.read((await engine.api('GET', `/captures/${capture.id}/thumbnail?width=300`)).buffer);
  assert.deepEqual([thumb.width, thumb.height], [300, 649]);
  const other = snapshot.captures.find((c) => c.screenId === 'home' && c.stateId === 'default');
  assert.notDeepEqual(
    (await engine.api('GET', `/captures/${other.id}/image`)).buffer,
    (await engine.api('GET', `/captures/${capture.id}/image`)).buffer,
  );
});
