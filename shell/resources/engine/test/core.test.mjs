import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import http from 'node:http';
import { spawn } from 'node:child_process';
import { startEngine, tempDir, waitFor, ENGINE_DIR } from './helpers/engine.mjs';

test('connection record, token, Host and CORS', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const { port, token } = engine;

  await t.test('connection.json is user-only and names the engine', () => {
    const file = path.join(engine.dataDir, 'connection.json');
    assert.equal(fs.statSync(file).mode & 0o777, 0o600);
    assert.equal(engine.record.pid, engine.child.pid);
    assert.ok(Number.isInteger(port) && port > 0);
    assert.ok(token.length >= 32);
    assert.deepEqual(
      fs.readdirSync(engine.dataDir).filter((f) => f.endsWith('.tmp')),
      [],
    );
  });

  await t.test('every request needs the bearer token', async () => {
    const cases = [undefined, 'Bearer wrong', `bearer ${token}`, token, `Bearer ${token}x`];
    for (const authorization of cases) {
      const headers = { Host: `127.0.0.1:${port}` };
      if (authorization) headers.Authorization = authorization;
      for (const target of ['/api/workspace', '/api/events', '/api/nothing']) {
        const res = await engine.raw({ path: target, headers });
        assert.equal(res.status, 401, `${authorization} ${target}`);
        assert.match(res.json.error, /token/);
      }
    }
  });

  await t.test('the Host header must be the loopback address with the port', async () => {
    const good = { Authorization: `Bearer ${token}` };
    for (const host of [`127.0.0.1:${port}`, `localhost:${port}`]) {
      assert.equal((await engine.raw({ path: '/api/workspace', headers: { ...good, Host: host } })).status, 200, host);
    }
    for (const host of [
      'evil.example',
      `evil.example:${port}`,
      '127.0.0.1',
      `127.0.0.1:${port + 1}`,
      `LOCALHOST:${port}`,
    ]) {
      const res = await engine.raw({ path: '/api/workspace', headers: { ...good, Host: host } });
      assert.equal(res.status, 421, host);
      assert.ok(res.json.error);
    }
  });

  await t.test('preflights are answered for the interface origins only', async () => {
    for (const origin of ['quendry://localhost', 'http://127.0.0.1:5173', 'http://localhost:4000']) {
      const res = await engine.raw({
        method: 'OPTIONS',
        path: '/api/comments/x',
        headers: {
          Host: `127.0.0.1:${port}`,
          Origin: origin,
          'Access-Control-Request-Method': 'PATCH',
          'Access-Control-Request-Headers': 'authorization,content-type',
        },
      });
      assert.equal(res.status, 204, origin);
      assert.equal(res.headers['access-control-allow-origin'], origin);
      assert.match(res.headers['access-control-allow-methods'], /PATCH/);
      assert.match(res.headers['access-control-allow-headers'], /Authorization/);
      assert.match(res.headers['access-control-allow-headers'], /Content-Type/);
      assert.match(res.headers['access-control-allow-headers'], /If-None-Match/);
    }
    for (const origin of [
      'http://evil.example',
      'https://127.0.0.1:5173',
      'quendry://other',
      'http://127.0.0.1.evil.example:80',
      'null',
    ]) {
      const res = await engine.raw({
        method: 'OPTIONS',
        path: '/api/workspace',
        headers: { Host: `127.0.0.1:${port}`, Origin: origin },
      });
      assert.equal(res.status, 403, origin);
      assert.equal(res.headers['access-control-allow-origin'], undefined);
    }
    const cross = await engine.api('GET', '/workspace', undefined, { Origin: 'quendry://localhost' });
    assert.equal(cross.status, 200);
    assert.equal(cross.headers['access-control-allow-origin'], 'quendry://localhost');
    assert.match(cross.headers['access-control-expose-headers'], /ETag/);
    assert.match(cross.headers['access-control-expose-headers'], /Retry-After/);
    const denied = await engine.api('GET', '/workspace', undefined, { Origin: 'http://evil.example' });
    assert.equal(denied.status, 403);
  });
});

test('JSON errors for bad bodies, unknown paths and later features', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const cases = [
    ['POST', '/projects', '{not json', 400, /not valid JSON/],
    ['POST', '/projects', '', 400, /JSON body/],
    ['POST', '/projects', [], 400, /must be an object/],
    ['POST', '/projects', {}, 400, /^root: is required/],
    ['POST', '/projects', { root: 5 }, 400, /^root: must be text/],
    [
      'POST',
      '/comments',
      { projectId: 'p', screenId: 's', stateId: 'x', body: '   ' },
      400,
      /^body: must not be empty/,
    ],
    [
      'POST',
      '/comments',
      { projectId: 'p', screenId: 's', stateId: 'x', body: 'a'.repeat(10001) },
      400,
      /^body: must have at most 10000/,
    ],
    [
      'POST',
      '/comments',
      { projectId: 'p', screenId: 's', stateId: 'x', body: 'hi', pin: { x: 1.5, y: 0 } },
      400,
      /^pin\.x: must be from 0 to 1/,
    ],
    [
      'POST',
      '/comments',
      { projectId: 'p', screenId: 's', stateId: 'x', body: 'hi', sourceRevision: 'r'.repeat(129) },
      400,
      /^sourceRevision/,
    ],
    ['PATCH', '/comments/abc', { status: 'sent' }, 400, /^status: must be one of "resolved", "draft"/],
    ['POST', '/positions', { projectId: 'p', layout: 'grid', positions: [] }, 400, /^layout: must be "light-table"/],
    [
      'POST',
      '/position',
      { projectId: 'p', layout: 'light-table', screenId: 's', position: { x: 'a', y: 1 } },
      400,
      /^position\.x: must be a number/,
    ],
    ['POST', '/cancel', { id: 'j', kind: 'thing' }, 400, /^kind/],
    ['POST', '/config', { projectId: 'p', config: { name: '', screens: [] } }, 400, /^config\.name: must not be empty/],
    [
      'POST',
      '/config',
      { projectId: 'p', config: { name: 'A', screens: [], capture: { program: 'x', timeoutSeconds: 7201 } } },
      400,
      /^config\.capture\.timeoutSeconds: must be from 1 to 7200/,
    ],
    [
      'POST',
      '/config',
      { projectId: 'p', config: { name: 'A', screens: [], sourceRoots: ['src', 'C:\\src'] } },
      400,
      /^config\.sourceRoots\.1: use paths relative/,
    ],
    ...['../outside.swift', '/etc/passwd', 'src/../../x'].map((file) => [
      'POST',
      '/config',
      { projectId: 'p', config: { name: 'A', screens: [{ id: 'a', title: 'A', files: ['src/a.swift', file] }] } },
      400,
      /^config\.screens\.0\.files\.1: use paths relative/,
    ]),
    [
      'POST',
      '/config',
      {
        projectId: 'p',
        config: {
          name: 'A',
          screens: [
            { id: 'a', title: 'A' },
            { id: 'a', title: 'B' },
          ],
        },
      },
      400,
      /^config\.screens\.1\.id: repeats/,
    ],
    ['POST', '/config', { projectId: 'p', config: { name: 'A', screens: [] } }, 404, /not in the library/],
    ['GET', '/nothing', undefined, 404, /no engine endpoint/],
    ['DELETE', '/workspace', undefined, 405, /not supported/],
    ['POST', '/batches', {}, 400, /^projectId: is required\.$/],
    ['POST', '/setup', { projectId: 'p', agent: 'export' }, 400, /^requestId: is required\.$/],
    ['GET', '/brief/b1', undefined, 404, /agent task does not exist/],
    ['POST', '/import', 'raw', 400, /^This file cannot be imported: it is damaged or not a zip file/],
    ['POST', '/import-file', {}, 400, /^source: is required\.$/],
    ['GET', '/export?projectId=p', undefined, 404, /not in the library/],
    ['POST', '/export-file', { projectId: 'p' }, 400, /^destination: is required\.$/],
    ['POST', '/native/open', {}, 400, /^projectId: is required\.$/],
    ['GET', '/native/output?projectId=p', undefined, 404, /not in the library/],
  ];
  for (const [method, target, body, status, pattern] of cases) {
    const res = await engine.api(method, target, body);
    assert.equal(res.status, status, `${method} ${target} ${JSON.stringify(body)}: ${res.buffer}`);
    assert.match(res.json.error, pattern, `${method} ${target}`);
  }
});

test('workspace ETag, 304 and live events', async (t) => {
  const engine = await startEngine({ env: { ORVEL_HEARTBEAT_MS: '150' } });
  t.after(() => engine.kill());
  const events = [];
  const stream = await new Promise((resolve, reject) => {
    const req = http.get(
      {
        host: '127.0.0.1',
        port: engine.port,
        path: '/api/events',
        headers: { Host: `127.0.0.1:${engine.port}`, Authorization: `Bearer ${engine.token}` },
      },
      resolve,
    );
    req.on('error', reject);
  });
  t.after(() => stream.destroy());
  assert.equal(stream.statusCode, 200);
  assert.match(stream.headers['content-type'], /text\/event-stream/);
  let buffer = '';
  stream.setEncoding('utf8').on('data', (chunk) => {
    buffer += chunk;
    const blocks = buffer.split('\n\n');
    buffer = blocks.pop();
    events.push(...blocks);
  });
  await waitFor(() => events.filter((b) => b.startsWith(':')).length >= 2, { what: 'comment heartbeats' });

  const first = await engine.api('GET', '/workspace');
  assert.equal(first.status, 200);
  const etag = first.headers.etag;
  assert.ok(etag);
  assert.equal(first.json.revision, 0);
  for (const list of [
    'projects',
    'screens',
    'captures',
    'comments',
    'batches',
    'jobs',
    'activities',
    'sessions',
    'nativePreviews',
  ]) {
    assert.deepEqual(first.json[list], [], list);
  }
  const again = await engine.api('GET', '/workspace', undefined, { 'If-None-Match': etag });
  assert.equal(again.status, 304);
  assert.equal(again.buffer.length, 0);
  assert.equal(again.headers.etag, etag);

  const root = tempDir('quendry-project-');
  fs.mkdirSync(path.join(root, 'pages'));
  fs.writeFileSync(path.join(root, 'pages', 'about.html'), '<title>About Us</title>');
  const added = await engine.api('POST', '/projects', { root });
  assert.equal(added.status, 200);
  await waitFor(() => events.some((b) => b.startsWith('data:')), { what: 'a data event' });
  const data = events.filter((b) => b.startsWith('data:'));
  assert.ok(JSON.parse(data.at(-1).slice(5)).revision > 0);

  const changed = await engine.api('GET', '/workspace', undefined, { 'If-None-Match': etag });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, etag);
  assert.ok(changed.json.revision > 0);
  const scoped = await engine.api('GET', `/workspace?projectId=${encodeURIComponent(added.json.id)}`);
  assert.notEqual(scoped.headers.etag, changed.headers.etag, 'each project scope has its own ETag');
  assert.equal(
    (
      await engine.api('GET', `/workspace?projectId=${added.json.id}`, undefined, {
        'If-None-Match': scoped.headers.etag,
      })
    ).status,
    304,
  );
});

test('SIGTERM ends the engine cleanly, and so does losing its parent', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  assert.deepEqual(await engine.stop(), { code: 0, signal: null });

  const dataDir = tempDir();
  const parent = spawn(
    '/bin/sh',
    ['-c', `"${process.execPath}" "${path.join(ENGINE_DIR, 'main.mjs')}" & echo $!; wait`],
    {
      env: { ...process.env, ORVEL_DATA_DIR: dataDir, ORVEL_DEMO_PROJECT: '' },
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  const pid = Number(
    await new Promise((resolve) => parent.stdout.once('data', (chunk) => resolve(String(chunk).trim()))),
  );
  t.after(() => {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // already gone, as it should be
    }
  });
  await waitFor(() => fs.existsSync(path.join(dataDir, 'connection.json')), { what: 'child engine start' });
  parent.kill('SIGKILL');
  const alive = () => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  await waitFor(() => !alive(), { timeoutMs: 8000, what: 'the orphaned engine to end' });
});
