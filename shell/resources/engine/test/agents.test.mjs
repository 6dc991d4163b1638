import test from 'node:test';
import assert from 'node:assert/strict';
import { startEngine, waitFor } from './helpers/engine.mjs';
import { alive, workspace } from './helpers/jobs.mjs';
import { startAgentEngine, projectWithDrafts, waitForBatch, send, journal, hangingPids } from './helpers/agents.mjs';

const STOPPED = 'The engine stopped before this agent task finished.';
// Deadlines for a process that never ends, long enough for a loaded machine.
const gone = (pids) =>
  waitFor(() => !alive(pids.agent) && !alive(pids.grandchild), { timeoutMs: 30000, what: 'the agent group to end' });
const statuses = (snapshot, comments) => comments.map((c) => snapshot.comments.find((s) => s.id === c.id).status);

test('a live agent task from queued to its end', async (t) => {
  const engine = await startAgentEngine();
  t.after(() => engine.kill());

  await t.test('success: sent and queued in one commit, run in the project folder, comments ready', async () => {
    const { root, project, comments } = await projectWithDrafts(engine, 3, { mode: 'works' });
    const sent = comments.slice(0, 2);
    const res = await send(
      engine,
      project.id,
      sent.map((c) => c.id),
    );
    assert.equal(res.status, 200, res.buffer.toString());
    assert.deepEqual([res.json.status, res.json.kind, res.json.agent], ['queued', 'comments', 'codex']);
    const { batch, snapshot } = await waitForBatch(engine, project.id, res.json.id);

    const created = journal(engine.dataDir).find((entry) =>
      entry.ops.some((op) => op.put === 'batches' && op.record.id === batch.id && op.record.status === 'queued'),
    );
    assert.deepEqual(
      created.ops.filter((op) => op.put === 'comments').map((op) => [op.record.id, op.record.status]),
      sent.map((c) => [c.id, 'sent']),
    );
    assert.equal(batch.status, 'complete', batch.error);
    assert.deepEqual(statuses(snapshot, comments), ['ready', 'ready', 'draft']);
    const { output } = (await engine.api('GET', `/output/?kind=batches&id=${batch.id}`)).json;
    assert.match(output, new RegExp(`^fake works in ${root}; brief of \\d+ characters, the same as its file: true\n`));
    assert.match(output, /^arguments: \["exec",.*"-"\]$/m, 'the brief is not among the arguments');
    assert.match(output, /^working on m_\w+: Fix number 1$/m);
    assert.ok(!output.includes('\x1b'), 'colour codes are stripped');
    const messages = snapshot.activities.map((a) => a.message).slice(0, 3);
    assert.deepEqual(messages, ['Codex finished 2 comments', 'Fixed 2 comments', 'Codex started on 2 comments']);
    assert.deepEqual(snapshot.sessions, []);
  });

  await t.test('failure: failed with its error, ready comments stay and the others are drafts again', async () => {
    const { project, comments } = await projectWithDrafts(engine, 3, { mode: 'fails' });
    const res = await send(
      engine,
      project.id,
      comments.map((c) => c.id),
    );
    const { batch, snapshot } = await waitForBatch(engine, project.id, res.json.id);
    assert.deepEqual([batch.status, batch.error], ['failed', 'Codex failed with exit status 3.']);
    assert.deepEqual(statuses(snapshot, comments), ['ready', 'draft', 'draft']);
    assert.match(snapshot.activities[0].message, /^Codex task failed: Codex failed with exit status 3\.$/);
  });

  await t.test('one task runs per project, the rest wait in order; cancelling ends the whole group', async () => {
    const { root, project, comments } = await projectWithDrafts(engine, 4, { mode: 'hangs' });
    const ids = comments.map((c) => [c.id]);
    const first = (await send(engine, project.id, ids[0])).json;
    const pids = await hangingPids(root);
    const [second, third, fourth] = [
      (await send(engine, project.id, ids[1])).json,
      (await send(engine, project.id, ids[2], 'claude')).json,
      (await send(engine, project.id, ids[3])).json,
    ];
    let snapshot = await workspace(engine, project.id);
    const status = (b) => snapshot.batches.find((x) => x.id === b.id).status;
    assert.deepEqual([first, second, third, fourth].map(status), ['running', 'queued', 'queued', 'queued']);
    assert.deepEqual(
      snapshot.sessions.map((s) => [s.projectId, s.agent, s.screenIds]),
      [[project.id, 'codex', ['home']]],
    );

    const queued = await engine.api('POST', '/cancel', { id: third.id, kind: 'batch' });
    assert.deepEqual([queued.status, queued.json.status], [200, 'cancelled']);
    const running = await engine.api('POST', '/cancel', { id: first.id, kind: 'batch' });
    assert.deepEqual([running.status, running.json.status], [200, 'cancelled']);
    await gone(pids);
    assert.equal((await engine.api('POST', '/cancel', { id: first.id, kind: 'batch' })).status, 409);

    await waitForBatch(engine, project.id, second.id, ['running']);
    snapshot = await workspace(engine, project.id);
    assert.deepEqual([first, second, third, fourth].map(status), ['cancelled', 'running', 'cancelled', 'queued']);
    assert.deepEqual(statuses(snapshot, comments), ['draft', 'sent', 'draft', 'sent']);
    for (const batch of [second, fourth]) await engine.api('POST', '/cancel', { id: batch.id, kind: 'batch' });
    snapshot = await workspace(engine, project.id);
    assert.deepEqual(statuses(snapshot, comments), ['draft', 'draft', 'draft', 'draft']);
  });

  await t.test(
    'a chatty agent: the output keeps its 64 KiB tail and reaches the record at most every 2 s',
    async () => {
      const { project, comments } = await projectWithDrafts(engine, 1, { mode: 'chatty' });
      const res = await send(engine, project.id, [comments[0].id]);
      const { batch } = await waitForBatch(engine, project.id, res.json.id);
      assert.equal(batch.status, 'complete', batch.error);
      const { output } = (await engine.api('GET', `/output/?kind=batches&id=${batch.id}`)).json;
      assert.ok(output.length < 64 * 1024 + 100, `${output.length} characters`);
      assert.match(output, /^\[\d+ earlier characters dropped\]\n/);
      assert.match(output, /chatty x+\nchatty done\n$/);
      assert.ok(!output.includes('\x1b') && !output.includes('\r'), 'control characters are stripped');
      const writes = journal(engine.dataDir).filter((entry) =>
        entry.ops.some((op) => op.put === 'batches' && op.record.id === batch.id && op.record.status === 'running'),
      );
      const seconds = (Date.parse(batch.endedAt) - Date.parse(batch.startedAt)) / 1000;
      assert.ok(writes.length - 1 <= Math.ceil(seconds / 2) + 1, `${writes.length - 1} output commits in ${seconds} s`);
    },
  );
});

test('a time-out ends the agent and its grandchild and fails the task', async (t) => {
  const engine = await startAgentEngine({ mode: 'hangs', env: { ORVEL_AGENT_TIMEOUT_SECONDS: '2' } });
  t.after(() => engine.kill());
  const { root, project, comments } = await projectWithDrafts(engine, 1);
  const res = await send(engine, project.id, [comments[0].id], 'claude');
  const pids = await hangingPids(root);
  const { batch, snapshot } = await waitForBatch(engine, project.id, res.json.id);
  assert.deepEqual([batch.status, batch.error], ['failed', 'Claude did not finish within 2 seconds.']);
  assert.deepEqual(statuses(snapshot, comments), ['draft']);
  await gone(pids);
});

test('no agent outlives its engine, stopped or killed with SIGKILL, and the next start shows its task failed', async (t) => {
  for (const end of ['stop', 'kill']) {
    const engine = await startAgentEngine({ mode: 'hangs' });
    t.after(() => engine.kill());
    const { root, project, comments } = await projectWithDrafts(engine, 1);
    const res = await send(engine, project.id, [comments[0].id]);
    const pids = await hangingPids(root);
    const { code } = await engine[end]();
    assert.equal(code, end === 'stop' ? 0 : null, end);
    await gone(pids);

    const again = await startEngine({ dataDir: engine.dataDir });
    t.after(() => again.kill());
    const snapshot = await workspace(again, project.id);
    const batch = snapshot.batches.find((b) => b.id === res.json.id);
    assert.deepEqual([batch.status, batch.error], ['failed', STOPPED], end);
    assert.deepEqual(statuses(snapshot, comments), ['draft'], end);
    await again.kill();
  }
});
