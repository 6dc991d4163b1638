import test from 'node:test';
import assert from 'node:assert/strict';
import { startEngine } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';

test('comments, positions and the screen records of the snapshot', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const { json: project } = await engine.api('POST', '/projects', { root: makeProject() });
  const base = { projectId: project.id, screenId: 'home', stateId: 'empty', captureId: null };

  await t.test('screens carry stale, previewRevision and no position until one is saved', async () => {
    const { json } = await engine.api('GET', `/workspace?projectId=${project.id}`);
    const home = json.screens.find((s) => s.id === 'home');
    assert.equal(home.projectId, project.id);
    assert.equal(home.stale, true, 'a screen that was never captured needs a capture');
    assert.equal(home.previewRevision, null);
    assert.equal('lightTablePosition' in home, false);
    assert.deepEqual(
      home.states.map((s) => s.id),
      ['default', 'empty'],
    );
  });

  await t.test('a comment is stored trimmed as a draft, then resolved and reopened', async () => {
    const created = await engine.api('POST', '/comments', {
      ...base,
      body: '  Button too small \n',
      pin: { x: 1, y: 0.25 },
      sourceRevision: 'abc',
    });
    assert.equal(created.status, 200, created.buffer.toString());
    const comment = created.json;
    assert.equal(comment.status, 'draft');
    assert.equal(comment.body, 'Button too small');
    assert.deepEqual(comment.pin, { x: 1, y: 0.25 });
    assert.equal(comment.sourceRevision, 'abc');
    const plain = await engine.api('POST', '/comments', { ...base, body: 'No pin' });
    assert.equal(plain.json.pin, null);
    assert.equal(plain.json.sourceRevision, null);

    const { json } = await engine.api('GET', `/workspace?projectId=${project.id}`);
    assert.deepEqual(
      json.comments.map((c) => c.id),
      [comment.id, plain.json.id],
    );
    assert.ok(json.activities.some((a) => a.kind === 'comment'));

    for (const [status, expected] of [
      ['resolved', 'resolved'],
      ['resolved', 'resolved'],
      ['draft', 'draft'],
      ['resolved', 'resolved'],
    ]) {
      const res = await engine.api('PATCH', `/comments/${comment.id}`, { status });
      assert.equal(res.status, 200);
      assert.equal(res.json.status, expected);
    }
    const after = await engine.api('GET', `/workspace?projectId=${project.id}`);
    assert.equal(after.json.comments.find((c) => c.id === comment.id).status, 'resolved');
  });

  await t.test('comments must point at a real screen state and capture', async () => {
    const cases = [
      [{ ...base, projectId: 'p_missing' }, 404, /not in the library/],
      [{ ...base, screenId: 'nope' }, 400, /^screenId: The screen "nope"/],
      [{ ...base, stateId: 'nope' }, 400, /^stateId: The state "nope"/],
      [{ ...base, captureId: 'c_missing' }, 400, /^captureId:/],
    ];
    for (const [body, status, pattern] of cases) {
      const res = await engine.api('POST', '/comments', { ...body, body: 'x' });
      assert.equal(res.status, status, JSON.stringify(body));
      assert.match(res.json.error, pattern);
    }
    const missing = await engine.api('PATCH', '/comments/m_missing', { status: 'resolved' });
    assert.equal(missing.status, 404);
  });

  await t.test('positions are saved per screen and come back as lightTablePosition', async () => {
    const many = await engine.api('POST', '/positions', {
      projectId: project.id,
      layout: 'light-table',
      positions: [
        { screenId: 'home', position: { x: 10, y: -20.5 } },
        { screenId: 'settings', position: { x: 300, y: 0 } },
      ],
    });
    assert.equal(many.status, 200);
    const one = await engine.api('POST', '/position', {
      projectId: project.id,
      layout: 'light-table',
      screenId: 'settings',
      position: { x: 1, y: 2 },
    });
    assert.equal(one.status, 200);
    const { json } = await engine.api('GET', `/workspace?projectId=${project.id}`);
    const byId = Object.fromEntries(json.screens.map((s) => [s.id, s.lightTablePosition]));
    assert.deepEqual(byId, { home: { x: 10, y: -20.5 }, settings: { x: 1, y: 2 } });

    const unknown = await engine.api('POST', '/positions', {
      projectId: project.id,
      layout: 'light-table',
      positions: [
        { screenId: 'home', position: { x: 0, y: 0 } },
        { screenId: 'ghost', position: { x: 0, y: 0 } },
      ],
    });
    assert.equal(unknown.status, 400);
    assert.match(unknown.json.error, /^positions\.1\.screenId/);
    const kept = await engine.api('GET', `/workspace?projectId=${project.id}`);
    assert.deepEqual(
      kept.json.screens.find((s) => s.id === 'home').lightTablePosition,
      { x: 10, y: -20.5 },
      'a refused batch changes nothing',
    );

    const empty = await engine.api('POST', '/positions', {
      projectId: project.id,
      layout: 'light-table',
      positions: [],
    });
    assert.deepEqual(empty.json, { saved: 0 });
    const still = await engine.api('GET', `/workspace?projectId=${project.id}`, undefined, {
      'If-None-Match': kept.headers.etag,
    });
    assert.equal(still.status, 304, 'an empty list is no change');
  });
});
