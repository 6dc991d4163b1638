import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  INVOKE,
  executable,
  makeSandbox,
  processAlive,
  run,
  startSession,
  waitFor,
} from './harness.mjs';

test('the window serves the embedded interface and answers the shell commands', async (t) => {
  const sandbox = makeSandbox();
  const app = await startSession(sandbox);
  t.after(async () => {
    await app.stop();
    await sandbox.cleanup();
  });
  const page = await waitFor(
    async () => {
      const seen = await app.run(`done({ href: location.href, title: document.title,
        shell: typeof window.__QUENDRY_DESKTOP__,
        rendered: document.getElementById('root')?.childElementCount ?? 0 })`);
      return seen.rendered > 0 && seen;
    },
    { what: 'the interface to render' },
  );
  assert.equal(page.href, 'quendry://localhost/index.html');
  assert.equal(page.title, 'Quendry');
  assert.equal(page.shell, 'object');

  const record = sandbox.connection();
  assert.deepEqual(await app.run(INVOKE, 'connection', {}), { ok: record });
  assert.deepEqual(await app.run(INVOKE, 'connection', {}), { ok: record });
  assert.deepEqual(await app.run(INVOKE, 'update_status', {}), {
    ok: { currentVersion: '0.2.5', checking: false, readyVersion: null },
  });
  assert.deepEqual(await app.run(INVOKE, 'restart_to_update', {}), { ok: null });

  // The asynchronous command answers from a worker without holding up the next call.
  assert.deepEqual(
    await app.run(`
      const bridge = window.__QUENDRY_DESKTOP__;
      Promise.all([bridge.invoke('check_for_updates'), bridge.invoke('update_status')])
        .then(([check, status]) => done({ check, checking: status.checking }));`),
    { check: null, checking: false },
  );

  // Events reach listeners through the shell, and an unlistened handler hears nothing more.
  assert.deepEqual(
    await app.run(`
      const bridge = window.__QUENDRY_DESKTOP__;
      const heard = [];
      const stop = bridge.listen('probe', (payload) => heard.push(payload));
      setTimeout(async () => {
        await bridge.invoke('event.emit', { event: 'probe', payload: { n: 1 } });
        setTimeout(async () => {
          stop();
          await new Promise((r) => setTimeout(r, 100));
          await bridge.invoke('event.emit', { event: 'probe', payload: { n: 2 } });
          setTimeout(() => done(heard), 300);
        }, 300);
      }, 100);`),
    [{ n: 1 }],
  );
  for (const name of ['Connection', 'UPDATE_STATUS', 'process.restart', 'no_such_command']) {
    assert.deepEqual(await app.run(INVOKE, name, {}), {
      error: `Command ${name} is not allowed for window main.`,
    });
  }

  // The page reaches the engine with the record's token, across origins, under its policy.
  const engine = await app.run(
    `fetch('http://127.0.0.1:' + arguments[0] + '/api/workspace',
           { headers: { Authorization: 'Bearer ' + arguments[1] } })
       .then((r) => done({ status: r.status, etag: r.headers.get('ETag') }),
             (e) => done({ error: String(e) }))`,
    record.port,
    record.token,
  );
  assert.equal(engine.status, 200);
  assert.ok(engine.etag);

  const policy = await app.run(`
    let evalBlocked = false;
    try { eval('1'); } catch { evalBlocked = true; }
    fetch('/no-such-file.js').then((r) => done({ evalBlocked, missing: r.status }));`);
  assert.deepEqual(policy, { evalBlocked: true, missing: 404 });
});

test('closing the window stops the engine and exits 0; a second launch defers to the first', async (t) => {
  const sandbox = makeSandbox();
  const app = await startSession(sandbox);
  t.after(async () => {
    await app.stop();
    await sandbox.cleanup();
  });
  const record = await waitFor(() => sandbox.connection(), { what: 'the engine' });
  assert.ok(processAlive(record.pid));

  const secondData = join(sandbox.root, 'second-data');
  const second = await run(executable, [], { ...sandbox.env, ORVEL_DATA_DIR: secondData });
  assert.equal(second.code, 0);
  assert.equal(existsSync(secondData), false, 'the second launch built nothing');
  assert.deepEqual(await app.run(INVOKE, 'connection', {}), { ok: record });

  await app.closeWindow();
  await waitFor(() => app.exitStatus() !== null, { what: 'the app to exit', timeout: 40000 });
  assert.equal(app.exitStatus(), 0);
  assert.equal(processAlive(record.pid), false, 'the engine is gone');
});

test('SIGTERM to the shell runs the exit sequence', async (t) => {
  const sandbox = makeSandbox();
  t.after(() => sandbox.cleanup());
  const { spawn } = await import('node:child_process');
  const shell = spawn(executable, [], { env: sandbox.env, stdio: 'ignore' });
  const record = await waitFor(() => sandbox.connection(), { what: 'the engine' });
  const exited = new Promise((ok) => shell.on('exit', (code) => ok(code)));
  shell.kill('SIGTERM');
  assert.equal(await exited, 0);
  assert.equal(processAlive(record.pid), false);
});

test('a set-up failure exits non-zero with the reason and leaves no engine', async (t) => {
  const sandbox = makeSandbox();
  t.after(() => sandbox.cleanup());
  // A bundle whose runtime cannot be executed.
  const contents = join(sandbox.root, 'Broken.app/Contents');
  mkdirSync(join(contents, 'MacOS'), { recursive: true });
  mkdirSync(join(contents, 'Resources/engine'), { recursive: true });
  copyFileSync(executable, join(contents, 'MacOS/quendry'));
  writeFileSync(join(contents, 'Resources/orvel-node'), 'not a program', { mode: 0o644 });
  const broken = await run(join(contents, 'MacOS/quendry'), [], sandbox.env);
  assert.notEqual(broken.code, 0);
  assert.match(broken.stderr, /Quendry could not start: Permission denied \(os error 13\)/);
  assert.equal(readFileSync(join(sandbox.dataDir, 'engine.log'), 'utf8'), '');
  assert.equal(sandbox.connection(), null);

  // An unusable data directory fails the same way, before anything starts.
  writeFileSync(join(sandbox.root, 'plain-file'), '');
  const badData = await run(executable, [], {
    ...sandbox.env,
    ORVEL_DATA_DIR: join(sandbox.root, 'plain-file', 'data'),
  });
  assert.notEqual(badData.code, 0);
  assert.match(badData.stderr, /Quendry could not start: Not a directory/);
});

test('native dialogs answer the chosen path, or null when cancelled', async (t) => {
  const sandbox = makeSandbox();
  const app = await startSession(sandbox);
  t.after(async () => {
    await app.stop();
    await sandbox.cleanup();
  });
  await waitFor(() => sandbox.connection(), { what: 'the engine' });
  const file = join(sandbox.root, 'project.dadero');
  writeFileSync(file, 'exchange');
  const xdotool = (...args) => execFileSync('xdotool', args, { env: sandbox.env });

  // Starts a dialog from the page and leaves its answer in a global.
  const open = (command, args) =>
    app.run(
      `window.__answer = undefined;
       window.__QUENDRY_DESKTOP__.invoke(arguments[0], arguments[1]).then(
         (ok) => (window.__answer = { ok }), (e) => (window.__answer = { error: e.message }));
       done(true);`,
      command,
      args,
    );
  const answer = () =>
    waitFor(() => app.run('done(window.__answer)'), { what: 'the dialog answer' });
  // Waits for the dialog's window, then gives it a moment to take keyboard focus.
  const dialog = async (title) => {
    await waitFor(
      () => {
        try {
          return xdotool('search', '--onlyvisible', '--name', title).toString().trim();
        } catch {
          return false;
        }
      },
      { what: `the "${title}" dialog` },
    );
    await sleep(700);
  };

  await open('dialog.open', {
    title: 'Import Project',
    filters: [{ name: 'Devaroruv', extensions: ['dadero', 'zip'] }],
  });
  await dialog('Import Project');
  xdotool('key', 'ctrl+l');
  await sleep(300);
  xdotool('type', file);
  // The location entry checks what was typed before it accepts it.
  await sleep(700);
  xdotool('key', 'Return');
  assert.deepEqual(await answer(), { ok: file });

  await open('dialog.save', { title: 'Export Project', suggestedName: 'demo.dadero' });
  await dialog('Export Project');
  xdotool('key', 'Return');
  const saved = await answer();
  assert.match(saved.ok, /\/demo\.dadero$/);

  await open('dialog.open', { directory: true, title: 'Choose Folder' });
  await dialog('Choose Folder');
  xdotool('key', 'Escape');
  assert.deepEqual(await answer(), { ok: null });

  await open('dialog.open', { filters: [{ name: 'Any', extensions: ['*'] }] });
  assert.deepEqual(await answer(), {
    error: 'a filter extension must be letters and digits only',
  });
});
