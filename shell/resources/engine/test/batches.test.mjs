import test from 'node:test';
import assert from 'node:assert/strict';
import { startEngine } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';
import { seedStore } from './helpers/seed.mjs';
import { workspace } from './helpers/jobs.mjs';

const STATUSES = ['queued', 'running', 'failed', 'complete', 'cancelled', 'exported'];

/** An agent task as the hand-off stores it, minutes apart so that createdAt orders them too. */
function batch(store, projectId, n, status = 'complete') {
  return {
    id: `b_${projectId}_${n}`,
    projectId,
    agent: 'codex',
    kind: 'comments',
    status,
    commentIds: [],
    instruction: '',
    output: `output of ${n}`,
    createdAt: new Date(Date.UTC(2026, 0, 1, 0, n)).toISOString(),
    seq: store.nextSeq(),
  };
}

test('agent tasks: cancelling and the history pages', async (t) => {
  const first = await startEngine();
  const { json: project } = await first.api('POST', '/projects', { root: makeProject() });
  const { json: other } = await first.api('POST', '/projects', { root: makeProject({ name: 'Other' }) });
  await first.stop();
  // 120 tasks of the project with the other's between them; the other has one task of each status.
  await seedStore(first.dataDir, (store) => {
    const ops = [];
    for (let n = 1; n <= 120; n += 1) {
      ops.push({ put: 'batches', record: batch(store, project.id, n) });
      if (n % 4 === 0) ops.push({ put: 'batches', record: batch(store, other.id, n) });
    }
    STATUSES.forEach((status, i) =>
      ops.push({ put: 'batches', record: { ...batch(store, other.id, 200 + i), id: `b_${status}`, status } }),
    );
    return ops;
  });
  const engine = await startEngine({ dataDir: first.dataDir });
  t.after(() => engine.kill());

  await t.test('the snapshot and the two pages after its own cover all 120 tasks once, none over 50', async () => {
    const snapshot = await workspace(engine, project.id);
    const path = (before) =>
      `/task-history?kind=batches&projectId=${encodeURIComponent(project.id)}${before ? `&before=${before}` : ''}`;
    const newest = (await engine.api('GET', path())).json;
    assert.deepEqual(
      newest.records.map((b) => b.id),
      snapshot.batches.map((b) => b.id),
      'the first page is the snapshot',
    );
    const second = (await engine.api('GET', path(newest.next))).json;
    const third = (await engine.api('GET', path(second.next))).json;
    assert.equal(third.next, null);
    const pages = [snapshot.batches, second.records, third.records];
    assert.deepEqual(
      pages.map((page) => page.length),
      [50, 50, 20],
    );
    const seen = pages.flat().map((b) => b.id);
    const all = Array.from({ length: 120 }, (_, i) => `b_${project.id}_${120 - i}`);
    assert.deepEqual(seen, all, 'newest first, without a gap or a repeat');
    assert.equal('seq' in second.records[0], false);
  });

  await t.test('a queued or running task is cancelled with an activity in one commit', async () => {
    for (const status of ['queued', 'running']) {
      const before = await workspace(engine, other.id);
      const res = await engine.api('POST', '/cancel', { id: `b_${status}`, kind: 'batch' });
      assert.equal(res.status, 200, res.buffer.toString());
      assert.equal(res.json.id, `b_${status}`);
      assert.equal(res.json.status, 'cancelled');
      const after = await workspace(engine, other.id);
      assert.equal(after.revision, before.revision + 1, 'one commit');
      assert.equal(after.batches.find((b) => b.id === `b_${status}`).status, 'cancelled');
      const history = (await engine.api('GET', `/task-history?kind=batches&projectId=${other.id}`)).json;
      assert.deepEqual(
        history.records.filter((b) => b.id === `b_${status}`).map((b) => b.status),
        ['cancelled'],
        'the history holds the task once, as it is now',
      );
      assert.equal(after.activities.length, before.activities.length + 1);
      assert.deepEqual([after.activities[0].kind, after.activities[0].message], ['agent', 'Agent task cancelled']);
    }
  });

  await t.test('a task that has ended answers 409 naming its status; an unknown one 404', async () => {
    for (const status of ['failed', 'complete', 'cancelled', 'exported']) {
      const before = await workspace(engine, project.id);
      const res = await engine.api('POST', '/cancel', { id: `b_${status}`, kind: 'batch' });
      assert.equal(res.status, 409, status);
      assert.match(res.json.error, new RegExp(`\\(${status}\\)`));
      assert.equal((await workspace(engine, project.id)).revision, before.revision, 'nothing committed');
    }
    const unknown = await engine.api('POST', '/cancel', { id: 'b_missing', kind: 'batch' });
    assert.equal(unknown.status, 404);
    assert.match(unknown.json.error, /does not exist/);
  });
});
