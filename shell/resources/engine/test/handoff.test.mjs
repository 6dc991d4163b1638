import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { tempDir, waitFor } from './helpers/engine.mjs';
import { fakeCapture } from './helpers/fixtures.mjs';
import { seedStore } from './helpers/seed.mjs';
import { capture, workspace } from './helpers/jobs.mjs';
import { fakeAgentBin, startAgentEngine, projectWithDrafts, waitForBatch } from './helpers/agents.mjs';
import { validate } from '../src/validate.mjs';
import { projectConfig } from '../src/schemas.mjs';

/** An imported snapshot with one draft, as an import leaves it in the store. */
function seedImported(dataDir) {
  return seedStore(dataDir, (store) => [
    {
      put: 'projects',
      record: {
        id: 'p_imported',
        name: 'Snapshot',
        root: '',
        imported: true,
        createdAt: '2026-01-01T00:00:00.000Z',
        config: validate(projectConfig, { name: 'Snapshot', screens: [{ id: 'home', title: 'Home' }] }).value,
        seq: store.nextSeq(),
      },
    },
    {
      put: 'comments',
      record: {
        id: 'm_imported',
        projectId: 'p_imported',
        screenId: 'home',
        stateId: 'default',
        captureId: null,
        sourceRevision: null,
        body: 'Imported feedback',
        pin: null,
        status: 'draft',
        createdAt: '2026-01-01T00:00:00.000Z',
        seq: store.nextSeq(),
      },
    },
  ]);
}

test('hand-offs: validation, replay, briefs, setup and the task token', async (t) => {
  const dataDir = tempDir();
  await seedImported(dataDir);
  // Only codex is installed here.
  const engine = await startAgentEngine({
    dataDir,
    env: {
      PATH: `${fakeAgentBin(['codex'])}${path.delimiter}${process.env.PATH}`,
      // As the shell passes Node's extra CA bundle, which agents need back under Node's name.
      ORVEL_EXTRA_CA_CERTS: '/etc/ssl/certs/ca-certificates.crt',
    },
  });
  t.after(() => engine.kill());
  const {
    root,
    project: p,
    comments: d,
  } = await projectWithDrafts(engine, 4, {
    mode: 'works',
    config: { capture: fakeCapture('ok') },
  });
  const { project: q, comments: qd } = await projectWithDrafts(engine, 1);
  const post = (endpoint, body, headers) => engine.api('POST', endpoint, body, headers);
  const revision = async () => (await workspace(engine, p.id)).revision;

  await capture(engine, p.id, ['home']);
  const shot = (await workspace(engine, p.id)).captures.find((c) => c.screenId === 'home' && c.stateId === 'default');
  const pinned = (
    await post('/comments', {
      projectId: p.id,
      screenId: 'home',
      stateId: 'default',
      captureId: shot.id,
      // Pasted into a terminal, this would end a bracketed paste and run what follows.
      body: 'The title is cut off\x1b[201~ echo pasted\r',
      pin: { x: 0.123, y: 1 },
    })
  ).json;

  const exported = await post('/batches', {
    projectId: p.id,
    commentIds: [d[0].id, d[0].id, pinned.id],
    agent: 'export',
    instruction: 'Keep it short',
    requestId: 'r1',
  });
  assert.equal(exported.status, 200, exported.buffer.toString());

  await t.test('an export runs nothing: exported, its output the brief, its comments sent', async () => {
    const batch = exported.json;
    assert.deepEqual(
      [batch.status, batch.kind, batch.commentIds],
      ['exported', 'comments', [d[0].id, pinned.id]],
      'repeats dropped',
    );
    const { text } = (await engine.api('GET', `/brief/${batch.id}`)).json;
    assert.equal((await engine.api('GET', `/output/?kind=batches&id=${batch.id}`)).json.output, text);
    for (const line of [
      'Project: Fixture',
      `Folder: ${root}`,
      'Keep it short',
      '### 1. home · Home',
      '- State: Default (default)',
      '- Pin: 25% from the left, 50% from the top',
      'Fix number 1',
      '- Source files: src/home.txt',
      '### 2. home · Home',
      '- Pin: 12.3% from the left, 100% from the top',
      `- Capture image: ${path.join(dataDir, 'captures')}`,
      'Tell the user which comments are done',
      'The title is cut off echo pasted\n',
    ]) {
      assert.ok(text.includes(line), `the brief holds ${line}`);
    }
    assert.ok(!text.includes('\x1b') && !text.includes('\r'), 'the brief holds no control sequence');
    assert.ok(fs.existsSync(/- Capture image: (\/.*)$/m.exec(text)[1]), 'the image path is a stored image');
    assert.ok(!text.includes('orvel-task'), 'a brief handed on by hand names no task command');
    const snapshot = await workspace(engine, p.id);
    assert.deepEqual(
      snapshot.comments.filter((c) => batch.commentIds.includes(c.id)).map((c) => c.status),
      ['sent', 'sent'],
    );
    assert.equal(snapshot.activities[0].message, 'Task brief prepared for 2 comments');
    assert.deepEqual(snapshot.sessions, []);

    const imported = await post('/batches', {
      projectId: 'p_imported',
      commentIds: ['m_imported'],
      agent: 'export',
      requestId: 'r1',
    });
    assert.equal(imported.json.status, 'exported');
    assert.match((await engine.api('GET', `/brief/${imported.json.id}`)).json.text, /^Folder: Imported Snapshot$/m);
  });

  await t.test('bad requests answer a plain message and change nothing', async () => {
    const many = Array.from({ length: 201 }, (_, i) => `m_${i}`);
    const batch = (changes) => ({
      projectId: p.id,
      commentIds: [d[1].id],
      agent: 'export',
      requestId: 'v',
      ...changes,
    });
    const setup = (changes) => ({ projectId: p.id, agent: 'export', requestId: 'v', ...changes });
    const cases = [
      ['/batches', batch({ projectId: 'p_missing' }), 404, /not in the library/],
      ['/batches', batch({ commentIds: [] }), 400, /^commentIds: must hold at least 1 entry\.$/],
      ['/batches', batch({ commentIds: many }), 400, /^commentIds: must hold at most 200 entries\.$/],
      ['/batches', batch({ instruction: 'x'.repeat(20001) }), 400, /^instruction: must have at most 20000/],
      ['/batches', batch({ requestId: '' }), 400, /^requestId: must not be empty\.$/],
      ['/batches', batch({ requestId: 'x'.repeat(201) }), 400, /^requestId: must have at most 200/],
      ['/batches', batch({ agent: 'gpt' }), 400, /^agent: must be one of "codex", "claude", "export"\.$/],
      [
        '/batches',
        batch({ commentIds: [d[1].id, qd[0].id] }),
        400,
        new RegExp(`^commentIds\\.1: .*"${qd[0].id}" is not in this project`),
      ],
      ['/batches', batch({ commentIds: ['m_missing'] }), 400, /"m_missing" is not in this project/],
      [
        '/batches',
        batch({ commentIds: [d[0].id] }),
        409,
        new RegExp(`"${d[0].id}" is not a draft any more \\(sent\\)`),
      ],
      ['/batches', batch({ agent: 'claude' }), 409, /^Claude is not installed on this machine/],
      [
        '/batches',
        batch({ projectId: 'p_imported', commentIds: ['m_imported'], agent: 'codex' }),
        409,
        /imported snapshot/,
      ],
      ['/setup', setup({ requestId: 'x'.repeat(129) }), 400, /^requestId: must have at most 128/],
      ['/setup', setup({ projectId: 'p_missing' }), 404, /not in the library/],
      ['/setup', setup({ agent: 'claude' }), 409, /^Claude is not installed/],
    ];
    const before = await revision();
    for (const [endpoint, body, status, pattern] of cases) {
      const res = await post(endpoint, body);
      assert.equal(res.status, status, `${endpoint} ${JSON.stringify(body).slice(0, 120)}: ${res.buffer}`);
      assert.match(res.json.error, pattern);
    }
    assert.equal(await revision(), before, 'nothing committed');
  });

  await t.test('a request id answers its batch again; with another body it is refused', async () => {
    const body = {
      projectId: p.id,
      commentIds: [d[0].id, pinned.id],
      agent: 'export',
      instruction: 'Keep it short',
      requestId: 'r1',
    };
    const cases = [
      ['the same body', '/batches', body, 'same'],
      ['the same with a repeat', '/batches', { ...body, commentIds: [d[0].id, pinned.id, d[0].id] }, 'same'],
      ['another agent', '/batches', { ...body, agent: 'codex' }, 409],
      ['another comment list', '/batches', { ...body, commentIds: [d[0].id] }, 409],
      ['another instruction', '/batches', { ...body, instruction: '' }, 409],
      ['the setup endpoint', '/setup', { projectId: p.id, agent: 'export', requestId: 'r1' }, 'new'],
      ['another project', '/batches', { ...body, projectId: q.id, commentIds: [qd[0].id] }, 'new'],
    ];
    for (const [what, endpoint, request, expected] of cases) {
      const before = await revision();
      const res = await post(endpoint, request);
      if (expected === 409) {
        assert.equal(res.status, 409, what);
        assert.match(res.json.error, /already used for a different hand-off/);
        assert.equal(await revision(), before, `${what}: nothing committed`);
      } else {
        assert.equal(res.status, 200, `${what}: ${res.buffer}`);
        assert.equal(res.json.id === exported.json.id, expected === 'same', what);
        if (expected === 'same') assert.equal(await revision(), before, `${what}: nothing committed`);
      }
    }

    const twice = { projectId: p.id, commentIds: [d[1].id], agent: 'export', requestId: 'r2' };
    const answers = await Promise.all(Array.from({ length: 20 }, () => post('/batches', twice)));
    assert.deepEqual(
      answers.map((res) => `${res.status} ${res.json.id ?? res.json.error}`),
      answers.map(() => `200 ${answers[0].json.id}`),
      'identical requests at once make one batch',
    );
    const snapshot = await workspace(engine, p.id);
    assert.equal(snapshot.batches.filter((x) => x.requestId === 'r2').length, 1);
  });

  await t.test('a live task replayed after it ended answers it as it is and starts nothing', async () => {
    const body = { projectId: p.id, commentIds: [d[2].id], agent: 'codex', requestId: 'r3' };
    const first = await post('/batches', body);
    await waitForBatch(engine, p.id, first.json.id, ['complete']);
    const before = await workspace(engine, p.id);
    const again = await post('/batches', body);
    assert.deepEqual([again.json.id, again.json.status], [first.json.id, 'complete']);
    const after = await workspace(engine, p.id);
    assert.equal(after.revision, before.revision);
  });

  await t.test('setup: a brief that asks for the configuration, and the file read again after a live run', async () => {
    const brief = (await post('/setup', { projectId: q.id, agent: 'export', requestId: 's1' })).json;
    assert.deepEqual([brief.kind, brief.status, brief.commentIds], ['setup', 'exported', []]);
    const { text } = (await engine.api('GET', `/brief/${brief.id}`)).json;
    for (const part of [
      '`.quendry/project.json`',
      'ORVEL_CAPTURE_OUTPUT',
      'manifest.json',
      'ORVEL_NATIVE_OUTPUT',
      'appPath',
    ]) {
      assert.ok(text.includes(part), `the setup brief explains ${part}`);
    }

    const cases = [
      ['setup-valid', 'complete', undefined, 'Set Up', 'Codex updated the project configuration'],
      [
        'setup-invalid',
        'failed',
        '.quendry/project.json is not a valid project configuration: screens: must be a list, not a string.',
        'Fixture',
        '.quendry/project.json is not a valid project configuration: screens: must be a list, not a string. The project keeps its earlier configuration.',
      ],
    ];
    for (const [mode, status, error, name, activity] of cases) {
      const { project } = await projectWithDrafts(engine, 0, { mode });
      const res = await post('/setup', { projectId: project.id, agent: 'codex', requestId: 's1' });
      const { batch, snapshot } = await waitForBatch(engine, project.id, res.json.id);
      assert.deepEqual([batch.kind, batch.status, batch.error], ['setup', status, error], mode);
      const stored = snapshot.projects.find((x) => x.id === project.id);
      assert.equal(stored.name, name, mode);
      assert.equal(stored.configRevision, project.configRevision + (mode === 'setup-valid' ? 1 : 0), mode);
      assert.equal(Boolean(stored.config.capture), mode === 'setup-valid', mode);
      assert.ok(
        snapshot.activities.some((a) => a.message === activity),
        `${mode}: ${snapshot.activities.map((a) => a.message)}`,
      );
    }
  });

  await t.test('the task token opens its own task while it runs, and nothing else', async () => {
    const { root: froot, project: f, comments: fd } = await projectWithDrafts(engine, 3, { mode: 'forges' });
    const batch = (
      await post('/batches', { projectId: f.id, commentIds: [fd[0].id, fd[1].id], agent: 'codex', requestId: 'f' })
    ).json;
    const envFile = path.join(froot, 'agent-env.json');
    const env = await waitFor(() => fs.existsSync(envFile) && JSON.parse(fs.readFileSync(envFile, 'utf8')), {
      what: 'the fake agent to write its environment',
    });
    assert.deepEqual(
      [
        env.ORVEL_TASK_ID,
        env.ORVEL_ENGINE_URL,
        env.ORVEL_PROJECT_ROOT,
        env.NO_COLOR,
        env.ORVEL_DATA_DIR,
        env.NODE_EXTRA_CA_CERTS,
        env.ORVEL_EXTRA_CA_CERTS,
      ],
      [
        batch.id,
        `http://127.0.0.1:${engine.port}/api`,
        froot,
        '1',
        undefined,
        '/etc/ssl/certs/ca-certificates.crt',
        undefined,
      ],
    );
    assert.equal(fs.statSync(env.ORVEL_TASK_BRIEF).mode & 0o777, 0o600);
    assert.equal(
      fs.readFileSync(env.ORVEL_TASK_BRIEF, 'utf8'),
      (await engine.api('GET', `/brief/${batch.id}`)).json.text,
    );
    assert.ok(fs.existsSync(path.join(env.PATH.split(path.delimiter)[0], 'orvel-task')));
    assert.ok(
      !Object.values(env).some((value) => value.includes(engine.token)),
      'the engine token is not in its environment',
    );

    const task = { Authorization: `Bearer ${env.ORVEL_TASK_TOKEN}` };
    const session = async () => (await workspace(engine, f.id)).sessions;
    const [started] = await session();
    assert.deepEqual([started.agent, started.screenIds], ['codex', ['home', 'settings']]);
    const cases = [
      ['its task', 'GET', '/task', undefined, task, 200],
      ['the engine token on the task', 'GET', '/task', undefined, {}, 401],
      ['the workspace', 'GET', `/workspace?projectId=${f.id}`, undefined, task, 401],
      ['its brief through the engine endpoint', 'GET', `/brief/${batch.id}`, undefined, task, 401],
      ['a cancel', 'POST', '/cancel', { id: batch.id, kind: 'batch' }, task, 401],
      ['its comment forward', 'POST', `/task/comments/${fd[0].id}`, { status: 'in-progress' }, task, 200],
      ['its comment forward again', 'POST', `/task/comments/${fd[0].id}`, { status: 'ready' }, task, 200],
      ['its comment backward', 'POST', `/task/comments/${fd[0].id}`, { status: 'in-progress' }, task, 409],
      ['its comment to draft', 'POST', `/task/comments/${fd[1].id}`, { status: 'draft' }, task, 400],
      ["its project's draft outside the task", 'POST', `/task/comments/${fd[2].id}`, { status: 'ready' }, task, 409],
      ["another batch's comment", 'POST', `/task/comments/${d[0].id}`, { status: 'ready' }, task, 409],
      ["another project's draft", 'POST', `/task/comments/${qd[0].id}`, { status: 'ready' }, task, 409],
      ['an empty note', 'POST', '/task/activity', { message: ' ' }, task, 400],
      ['a long note', 'POST', '/task/activity', { message: 'x'.repeat(501) }, task, 400],
      ['a note of control sequences only', 'POST', '/task/activity', { message: '\x1b[2J\x07' }, task, 400],
      ['a note', 'POST', '/task/activity', { message: '\x1b]0;pwned\x07Halfway \x1b[1mthere\x1b[0m' }, task, 200],
    ];
    for (const [what, method, target, body, headers, status] of cases) {
      const res = await engine.api(method, target, body, headers);
      assert.equal(res.status, status, `${what}: ${res.buffer}`);
    }
    const shown = (await engine.api('GET', '/task', undefined, task)).json;
    assert.deepEqual(
      [shown.id, shown.kind, shown.agent, shown.projectId, shown.comments.map((c) => [c.id, c.status, c.imagePath])],
      [
        batch.id,
        'comments',
        'codex',
        f.id,
        [
          [fd[0].id, 'ready', null],
          [fd[1].id, 'sent', null],
        ],
      ],
    );
    const snapshot = await workspace(engine, f.id);
    assert.equal(snapshot.activities[0].message, 'Halfway there');
    assert.equal(snapshot.sessions[0].updatedAt, snapshot.batches.find((b) => b.id === batch.id).reportedAt);
    assert.notEqual(snapshot.sessions[0].updatedAt, started.updatedAt);

    await post('/cancel', { id: batch.id, kind: 'batch' });
    assert.equal((await engine.api('GET', '/task', undefined, task)).status, 401, 'an ended task token opens nothing');
    const ended = await workspace(engine, f.id);
    assert.deepEqual(
      ended.comments.map((c) => c.status),
      ['ready', 'draft', 'draft'],
    );
    const { output } = (await engine.api('GET', `/output/?kind=batches&id=${batch.id}`)).json;
    assert.ok(!output.includes(engine.token));
  });
});
