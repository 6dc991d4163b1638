// Runs the real bundle under the current display, driven through WebKitWebDriver.
import { spawn } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  realpathSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

export const bundle = resolve(
  process.env.QUENDRY_BUNDLE ?? join(import.meta.dirname, '../../../build/Quendry.app'),
);
export const executable = join(bundle, 'Contents/MacOS/quendry');

// A missing bundle or display is a broken set-up, not a reason to pass: the test command builds
// the one and starts the other.
export function requireDesktop() {
  const missing = !existsSync(executable)
    ? `the desktop bundle is not built (${executable})`
    : !process.env.DISPLAY
      ? 'no X display (DISPLAY is unset)'
      : null;
  if (missing) throw new Error(`The desktop test cannot run: ${missing}.`);
}
export const buildDir = resolve(
  process.env.QUENDRY_BUILD_DIR ?? join(import.meta.dirname, '../../../build'),
);

export function freePort() {
  return new Promise((ok, fail) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => ok(port));
    });
    server.on('error', fail);
  });
}

// A check that throws counts as not yet: a script run while the page is still loading fails.
export async function waitFor(check, { timeout = 20000, interval = 50, what = 'condition' } = {}) {
  const until = Date.now() + timeout;
  let failure;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      failure = error;
    }
    if (Date.now() > until) {
      throw new Error(
        `timed out waiting for ${what}${failure ? ` (last: ${failure.message})` : ''}`,
      );
    }
    await sleep(interval);
  }
}

// A private home for one app: data directory and single-instance runtime directory.
export function makeSandbox() {
  const root = mkdtempSync(join(tmpdir(), 'quendry-e2e-'));
  const env = {
    ...process.env,
    ORVEL_DATA_DIR: join(root, 'data'),
    XDG_RUNTIME_DIR: join(root, 'run'),
    XDG_DATA_HOME: join(root, 'share'),
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
  };
  mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  return {
    root,
    env,
    dataDir: env.ORVEL_DATA_DIR,
    // Every live process started inside the sandbox, with its executable.
    processes: () =>
      processesWithEnv('ORVEL_DATA_DIR', env.ORVEL_DATA_DIR).map((pid) => ({
        pid,
        exe: exeOf(pid),
      })),
    connection: () => {
      const file = join(env.ORVEL_DATA_DIR, 'connection.json');
      return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null;
    },
    // WebKit's helper processes outlive the app for a moment and keep writing storage into the
    // sandbox, so removal waits until every process started inside it has gone.
    cleanup: async () => {
      await waitFor(() => processesWithEnv('ORVEL_DATA_DIR', env.ORVEL_DATA_DIR).length === 0, {
        timeout: 15000,
        what: 'the sandbox processes to exit',
      }).catch(() => {
        for (const pid of processesWithEnv('ORVEL_DATA_DIR', env.ORVEL_DATA_DIR)) {
          try {
            process.kill(pid, 'SIGKILL');
          } catch {}
        }
      });
      rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

// Live processes whose environment holds name=value (children inherit it, so this finds every
// process a sandboxed app started, whatever its parent became).
function processesWithEnv(name, value) {
  const wanted = `${name}=${value}`;
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const vars = readFileSync(`/proc/${entry}/environ`, 'latin1').split('\0');
      if (vars.includes(wanted)) found.push(Number(entry));
    } catch {}
  }
  return found;
}

function exeOf(pid) {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return '';
  }
}

// The process id of a program running inside the sandbox (the shell by default).
export function programPid(sandbox, binary = executable) {
  const wanted = realpathSync(binary);
  return sandbox.processes().find((p) => p.exe === wanted)?.pid ?? null;
}

export function processAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export function run(command, args, env, { timeout = 20000 } = {}) {
  return new Promise((ok) => {
    const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => (stdout += d));
    child.stderr.on('data', (d) => (stderr += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      ok({ code, signal, stdout, stderr, pid: child.pid });
    });
  });
}

// A WebDriver session on the app (or on another web-view program). The driver starts it through a
// wrapper that records when it was launched and its exit status, so callers can see how it ended.
export async function startSession(sandbox, { binary = executable } = {}) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: sandbox.env,
    stdio: 'ignore',
  });
  const base = `http://127.0.0.1:${port}`;
  await waitFor(
    () =>
      fetch(`${base}/status`).then(
        (r) => r.ok,
        () => false,
      ),
    {
      what: 'WebKitWebDriver',
    },
  );
  const wrapper = join(sandbox.root, 'launch.sh');
  const statusFile = join(sandbox.root, 'exit-status');
  const launchedFile = join(sandbox.root, 'launched');
  writeFileSync(
    wrapper,
    `#!/bin/sh\ndate +%s%3N > "${launchedFile}"\n"${binary}" "$@"\necho $? > "${statusFile}"\n`,
  );
  chmodSync(wrapper, 0o755);

  const call = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json)}`);
    return json.value;
  };
  const created = await call('POST', '/session', {
    capabilities: {
      alwaysMatch: { 'webkitgtk:browserOptions': { binary: wrapper, args: [] } },
    },
  });
  const session = `/session/${created.sessionId}`;
  return {
    // Runs an async script: it gets `done` as its last argument.
    run: (script, ...args) =>
      call('POST', `${session}/execute/async`, {
        script: `const done = arguments[arguments.length - 1]; ${script}`,
        args,
      }),
    // A real click through the driver, which the page sees as a user gesture (a script's
    // click() is not one, and the clipboard asks for one).
    click: async (css) => {
      const found = await call('POST', `${session}/element`, { using: 'css selector', value: css });
      await call('POST', `${session}/element/${Object.values(found)[0]}/click`, {});
    },
    closeWindow: () => call('DELETE', `${session}/window`).catch(() => undefined),
    // The window's last drawn frame as a PNG; it needs WebKit's compositor, so a session that
    // takes screenshots runs without WEBKIT_DISABLE_COMPOSITING_MODE.
    screenshot: async () => Buffer.from(await call('GET', `${session}/screenshot`), 'base64'),
    // Milliseconds since the epoch at which the wrapper started the program.
    launchedAt: () => Number(readFileSync(launchedFile, 'utf8')),
    exitStatus: () =>
      existsSync(statusFile) ? Number(readFileSync(statusFile, 'utf8').trim()) : null,
    stop: async () => {
      await call('DELETE', session).catch(() => undefined);
      driver.kill('SIGTERM');
    },
  };
}

// Answers { ok } or { error } for a bridge call made inside the page.
export const INVOKE = `
  window.__QUENDRY_DESKTOP__.invoke(arguments[0], arguments[1])
    .then((value) => done({ ok: value }), (e) => done({ error: e.message }));`;
