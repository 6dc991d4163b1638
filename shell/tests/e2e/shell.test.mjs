import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  INVOKE,
  buildDir,
  bundle,
  executable,
  makeSandbox,
  processAlive,
  programPid,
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
      const seen = await app.run(`done({ href: location.href,
        shell: typeof window.__QUENDRY_DESKTOP__,
        rendered: document.getElementById('root')?.childElementCount ?? 0 })`);
      return seen.rendered > 0 && seen;
    },
    { what: 'the interface to render' },
  );
  assert.equal(page.href, 'quendry://localhost/index.html');
  assert.equal(page.shell, 'object');
  // The title the desktop shows is the window's own, whatever the page calls itself.
  const xdotool = (...args) =>
    execFileSync('xdotool', args, { env: sandbox.env }).toString().trim();
  const window = xdotool('search', '--onlyvisible', '--pid', String(programPid(sandbox)));
  assert.equal(xdotool('getwindowname', window), 'Quendry');

  const record = sandbox.connection();
  assert.deepEqual(await app.run(INVOKE, 'connection', {}), { ok: record });
  assert.deepEqual(await app.run(INVOKE, 'connection', {}), { ok: record });
  assert.deepEqual(await app.run(INVOKE, 'update_status', {}), {
    ok: { currentVersion: '0.2.5', checking: false, readyVersion: null },
  });
  assert.deepEqual(await app.run(INVOKE, 'restart_to_update', {}), { ok: null });

  // The asynchronous command's answer comes back to the page from a worker thread.
  assert.deepEqual(await app.run(INVOKE, 'check_for_updates', {}), { ok: null });
  // Arguments that are not well-formed text are refused with a reason, and the shell goes on.
  assert.deepEqual(await app.run(INVOKE, 'path.join', { paths: ['\ud800'] }), {
    error: 'A command and its arguments must be JSON values of well-formed text.',
  });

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
  // From a folder, and with an argument, whose names are not UTF-8 text.
  const stray = await run(
    'sh',
    [
      '-c',
      'd=$(printf "\\377\\376"); mkdir "$0/$d" && cd "$0/$d" && exec "$1" "$d"',
      sandbox.root,
      executable,
    ],
    sandbox.env,
  );
  assert.equal(stray.code, 0, stray.stderr);
  assert.deepEqual(await app.run(INVOKE, 'connection', {}), { ok: record });

  await app.closeWindow();
  await waitFor(() => app.exitStatus() !== null, { what: 'the app to exit', timeout: 40000 });
  assert.equal(app.exitStatus(), 0);
  assert.equal(processAlive(record.pid), false, 'the engine is gone');
});

test('SIGTERM at any moment of start-up runs the exit sequence and leaves no engine and no web process', async (t) => {
  const sandbox = makeSandbox();
  t.after(() => sandbox.cleanup());
  const trace = join(sandbox.root, 'trace');
  const env = { ...sandbox.env, ORVEL_STARTUP_TRACE: trace };
  for (let i = 0; i < 20; i++) {
    rmSync(trace, { force: true });
    const shell = spawn(executable, [], { env, stdio: 'ignore' });
    const exited = new Promise((ok) => shell.on('exit', (code, signal) => ok({ code, signal })));
    // Start-up, engine ready and page painted included, takes about a second here.
    const moment = Math.round(Math.random() * 1500);
    await sleep(moment);
    shell.kill('SIGTERM');
    const { code, signal } = await exited;
    const marks = existsSync(trace) ? readFileSync(trace, 'utf8').trim().split('\n') : [];
    const when = `SIGTERM ${moment} ms after launch, after "${marks.at(-1) ?? 'nothing'}"`;
    if (signal === 'SIGTERM') {
      // Only before main, when nothing has started, may the signal's default action end it.
      assert.equal(marks.length, 0, when);
    } else {
      assert.equal(code, 0, when);
    }
    // The exit sequence confirms the engine's end before the shell exits.
    const left = sandbox.processes();
    assert.deepEqual(
      left.filter((p) => basename(p.exe) === 'orvel-node'),
      [],
      when,
    );
    await waitFor(() => sandbox.processes().length === 0, {
      what: `the web processes to end (${when}): ${JSON.stringify(left)}`,
      timeout: 10000,
    });
  }
});

test('one engine per data directory: a launch whose engine finds it taken fails, and the holder goes on', async (t) => {
  const sandbox = makeSandbox();
  t.after(() => sandbox.cleanup());
  // A runtime directory of its own, so the single-instance check cannot send it to the holder.
  const elsewhere = join(sandbox.root, 'run-elsewhere');
  mkdirSync(elsewhere, { mode: 0o700 });
  const resources = join(bundle, 'Contents/Resources');
  const holders = {
    'a running Quendry': () => spawn(executable, [], { env: sandbox.env, stdio: 'ignore' }),
    'an engine started on its own': () =>
      spawn(join(resources, 'orvel-node'), [join(resources, 'engine/main.mjs')], {
        env: sandbox.env,
        stdio: 'ignore',
      }),
  };
  for (const [holderName, start] of Object.entries(holders)) {
    rmSync(join(sandbox.dataDir, 'connection.json'), { force: true });
    const holder = start();
    const ended = new Promise((ok) => holder.on('exit', ok));
    const record = await waitFor(() => sandbox.connection(), { what: `${holderName}'s engine` });

    const second = await run(executable, [], { ...sandbox.env, XDG_RUNTIME_DIR: elsewhere });
    assert.equal(second.code, 1, `${holderName}: ${second.stderr}`);
    assert.match(second.stderr, /Quendry could not start: Local engine exited\./);
    assert.deepEqual(sandbox.connection(), record, `${holderName} keeps its record`);
    assert.ok(processAlive(record.pid), `${holderName} keeps its engine`);

    holder.kill('SIGTERM');
    await ended;
    await waitFor(() => sandbox.processes().length === 0, { what: `${holderName} to end` });
  }
});

test('a set-up failure stops the engine it started, then exits non-zero with the reason', async (t) => {
  const sandbox = makeSandbox();
  t.after(() => sandbox.cleanup());
  // A bundle whose engine starts but never publishes its record.
  const contents = join(sandbox.root, 'Silent.app/Contents');
  mkdirSync(join(contents, 'MacOS'), { recursive: true });
  mkdirSync(join(contents, 'Resources/engine'), { recursive: true });
  copyFileSync(executable, join(contents, 'MacOS/quendry'));
  writeFileSync(
    join(contents, 'Resources/orvel-node'),
    '#!/bin/sh\necho $$ > "$ORVEL_DATA_DIR/silent.pid"\nexec sleep 600\n',
    { mode: 0o755 },
  );
  const silent = await run(join(contents, 'MacOS/quendry'), [], sandbox.env, { timeout: 40000 });
  assert.equal(silent.code, 1);
  assert.match(
    silent.stderr,
    /Quendry could not start: Local engine did not become ready\. See Quendry\/engine\.log\./,
  );
  const enginePid = Number(readFileSync(join(sandbox.dataDir, 'silent.pid'), 'utf8'));
  assert.equal(processAlive(enginePid), false, 'the engine was stopped before the shell exited');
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

  // A real file whose name is not UTF-8 text: the page gets an error, and the shell goes on.
  const pick = join(sandbox.root, 'pick');
  mkdirSync(pick);
  writeFileSync(Buffer.concat([Buffer.from(`${pick}/`), Buffer.from([0xff, 0xfe])]), 'x');
  await open('dialog.open', { title: 'Import Project' });
  await dialog('Import Project');
  xdotool('key', 'ctrl+l');
  await sleep(300);
  xdotool('type', `${pick}/`);
  await sleep(700);
  // Into the folder, over to its only file, and open it.
  for (const key of ['Return', 'Tab', 'Down', 'Return']) {
    xdotool('key', key);
    await sleep(500);
  }
  assert.deepEqual(await answer(), {
    error: `The chosen path ${pick}/\\xFF\\xFE is not valid UTF-8 text.`,
  });

  await open('dialog.open', { directory: true, title: 'Choose Folder' });
  await dialog('Choose Folder');
  xdotool('key', 'Escape');
  assert.deepEqual(await answer(), { ok: null });

  await open('dialog.open', { filters: [{ name: 'Any', extensions: ['*'] }] });
  assert.deepEqual(await answer(), {
    error: 'a filter extension must be letters and digits only',
  });
});

test('cmake --install adds a desktop entry with an icon, and a second start from it raises the window', async (t) => {
  const sandbox = makeSandbox();
  const prefix = join(sandbox.root, 'prefix');
  execFileSync('cmake', ['--install', buildDir, '--prefix', prefix], { stdio: 'ignore' });
  const entry = readFileSync(join(prefix, 'share/applications/dev.quendry.app.desktop'), 'utf8');
  const key = (name) => new RegExp(`^${name}=(.*)$`, 'm').exec(entry)?.[1];
  assert.equal(key('Name'), 'Quendry');
  assert.equal(key('Type'), 'Application');
  assert.ok(existsSync(join(prefix, 'share/icons/hicolor/scalable/apps', `${key('Icon')}.svg`)));
  const launch = (env) => spawn('sh', ['-c', `exec ${key('Exec')}`], { env, stdio: 'ignore' });

  const first = launch(sandbox.env);
  const ended = new Promise((ok) => first.on('exit', (code) => ok(code)));
  t.after(async () => {
    first.kill('SIGTERM');
    await ended;
    await sandbox.cleanup();
  });
  await waitFor(() => sandbox.connection(), { what: 'the installed app' });
  const installed = join(prefix, 'lib/quendry/Quendry.app/Contents/MacOS/quendry');
  const xdotool = (...args) =>
    execFileSync('xdotool', args, { env: sandbox.env }).toString().trim();
  const window = await waitFor(
    () => xdotool('search', '--onlyvisible', '--pid', String(programPid(sandbox, installed))),
    { what: 'the window' },
  );
  // The root window takes the focus, as another application would.
  xdotool('windowfocus', '--sync', xdotool('search', '--maxdepth', '0', '--name', ''));
  assert.notEqual(xdotool('getwindowfocus'), window);

  const second = launch({ ...sandbox.env, DESKTOP_STARTUP_ID: 'quendry-e2e_TIME0' });
  assert.equal(await new Promise((ok) => second.on('exit', ok)), 0);
  await waitFor(() => xdotool('getwindowfocus') === window, { what: 'the window to take focus' });
});
