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

function comment(store, projectId, id, status, batchId) {
  return {
    id,
    projectId,
    screenId: 'home',
    stateId: 'default',
    captureId: null,
    sourceRevision: null,
    body: `comment ${id}`,
    pin: null,
    status,
    batchId,
    createdAt: new Date(Date.UTC(2026, 0, 1)).toISOString(),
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
    // The running task's comments as an agent and the user left them; one went out again with the complete task.
    const comments = { m_sent: 'sent', m_working: 'in-progress', m_ready: 'ready', m_resolved: 'resolved' };
    for (const [id, status] of Object.entries(comments)) {
      ops.push({ put: 'comments', record: comment(store, other.id, id, status, 'b_running') });
    }
    ops.push({ put: 'comments', record: comment(store, other.id, 'm_elsewhere', 'sent', 'b_complete') });
    const running = ops.find((op) => op.record.id === 'b_running').record;
    running.commentIds = [...Object.keys(comments), 'm_elsewhere'];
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

  await t.test('tasks that were queued or running when the engine stopped failed at its start', async () => {
    const snapshot = await workspace(engine, other.id);
    for (const status of ['queued', 'running']) {
      const batch = snapshot.batches.find((b) => b.id === `b_${status}`);
      assert.deepEqual([batch.status, batch.error], ['failed', 'The engine stopped before this agent task finished.']);
    }
    const statusOf = (id) => snapshot.comments.find((c) => c.id === id).status;
    assert.deepEqual(
      ['m_sent', 'm_working', 'm_ready', 'm_resolved', 'm_elsewhere'].map(statusOf),
      ['draft', 'draft', 'ready', 'resolved', 'sent'],
      'handed-on comments are drafts again; ready, user-changed and re-sent ones stay',
    );
    const messages = snapshot.activities.map((a) => a.message);
    assert.equal(
      messages.filter((m) => m === 'Codex task failed: The engine stopped before this agent task finished.').length,
      2,
    );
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
