import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startEngine, spawnEngine, waitFor } from './helpers/engine.mjs';
import { alive, hangingCapture } from './helpers/jobs.mjs';

const connectionPid = (dataDir) => JSON.parse(fs.readFileSync(path.join(dataDir, 'connection.json'), 'utf8')).pid;

async function refused(dataDir) {
  const late = spawnEngine({ dataDir });
  const ended = await waitFor(late.ended, { what: 'the second engine to end' }).finally(() =>
    late.child.kill('SIGKILL'),
  );
  assert.deepEqual(ended, { code: 1, signal: null });
  assert.match(late.log(), /engine could not start: Another engine is already running on the data directory /);
}

test('one engine per data directory, whichever starts first', async (t) => {
  const first = await startEngine();
  t.after(() => first.kill());
  const { dataDir } = first;
  await refused(dataDir);
  assert.equal(connectionPid(dataDir), first.child.pid, 'the refused engine leaves the record alone');
  assert.equal((await first.api('GET', '/workspace')).status, 200);

  // A command the engine started outlives a kill -9; it must not keep the lock.
  const { pid } = await hangingCapture(first);
  t.after(() => alive(pid) && process.kill(pid, 'SIGKILL'));
  await first.kill();
  assert.ok(alive(pid));

  const second = await startEngine({ dataDir });
  t.after(() => second.kill());
  await refused(dataDir);
  assert.equal(connectionPid(dataDir), second.child.pid);
  assert.equal((await second.api('GET', '/workspace')).status, 200);
});
