// Starts what an end-to-end run needs: the real engine on a temporary data directory, the
// interface's plain-browser server on a free port, and Debian's Chromium through
// playwright-core. Everything started here is stopped by `close()`.

import { spawn } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const HERE = dirname(fileURLToPath(import.meta.url));
export const REPO = resolve(HERE, '..', '..');
const ENGINE_MAIN = join(REPO, 'shell', 'resources', 'engine', 'main.mjs');
const SERVER = join(REPO, 'ui', 'server', 'serve.mjs');
const DIST_INDEX = join(REPO, 'ui', 'dist', 'index.html');
const CHROMIUM = '/usr/bin/chromium';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function collect(child) {
  const lines = [];
  for (const stream of [child.stdout, child.stderr]) {
    stream?.setEncoding('utf8');
    stream?.on('data', (text) => lines.push(text));
  }
  return () => lines.join('');
}

/** Ends a child with SIGTERM, then SIGKILL after the grace period, and waits for it. */
async function stopChild(child, graceMs = 5_000) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((done) => child.once('exit', done));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), graceMs);
  await exited;
  clearTimeout(timer);
}

/** Requests to the engine of a connection record, with its token, JSON unless told otherwise. */
export function engineAt({ port, token }) {
  return {
    api: (path, init = {}) =>
      fetch(`http://127.0.0.1:${port}/api${path}`, {
        ...init,
        headers: {
          Authorization: `Bearer ${token}`,
          'Content-Type': 'application/json',
          ...init.headers,
        },
      }),
  };
}

/** Runs the engine and waits for the connection record that carries its own pid. */
export async function startEngine(dataDir, { env = {} } = {}) {
  const child = spawn(process.execPath, [ENGINE_MAIN], {
    env: { ...process.env, ...env, ORVEL_DATA_DIR: dataDir },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const output = collect(child);
  const record = join(dataDir, 'connection.json');
  const deadline = Date.now() + 15_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`The engine exited early:\n${output()}`);
    try {
      const connection = JSON.parse(readFileSync(record, 'utf8'));
      if (connection.pid === child.pid) {
        return {
          ...connection,
          ...engineAt(connection),
          child,
          output,
          stop: () => stopChild(child, 30_000),
        };
      }
    } catch {
      // Not written yet, or written by an engine that ran here before.
    }
    await sleep(50);
  }
  await stopChild(child);
  throw new Error(`The engine wrote no connection record within 15 s:\n${output()}`);
}

/** The demo app project of the repository: the first folder in examples/ with a configuration. */
export function demoProjectRoot() {
  const examples = join(REPO, 'examples');
  const found = existsSync(examples)
    ? readdirSync(examples, { withFileTypes: true })
        .filter((entry) => entry.isDirectory())
        .map((entry) => join(examples, entry.name))
        .find((root) => existsSync(join(root, '.quendry', 'project.json')))
    : undefined;
  if (!found) throw new Error(`No demo project with .quendry/project.json under ${examples}.`);
  return found;
}

/** A second, small project folder made for the run, so that switching has somewhere to go. */
export function makeSecondProject(parent) {
  const root = join(parent, 'harbor');
  mkdirSync(join(root, '.quendry'), { recursive: true });
  const config = {
    version: 1,
    name: 'Harbor',
    screens: [
      {
        id: 'dock',
        title: 'Dock',
        group: 'Arrivals',
        states: [{ id: 'default', name: 'Default' }],
      },
      {
        id: 'berth',
        title: 'Berth',
        group: 'Arrivals',
        states: [{ id: 'default', name: 'Default' }],
      },
    ],
    edges: [],
  };
  writeFileSync(join(root, '.quendry', 'project.json'), `${JSON.stringify(config, null, 2)}\n`);
  return root;
}

export async function connectProject(engine, root) {
  const response = await engine.api('/projects', {
    method: 'POST',
    body: JSON.stringify({ root }),
  });
  const body = await response.json();
  if (!response.ok)
    throw new Error(`Connecting ${root} failed (${response.status}): ${body.error}`);
  return body;
}

/** Leaves a draft comment on a screen's default state, unpinned; answers the comment record. */
export async function postDraft(engine, projectId, body, screenId = 'home') {
  const response = await engine.api('/comments', {
    method: 'POST',
    body: JSON.stringify({
      projectId,
      screenId,
      stateId: 'default',
      captureId: null,
      body,
      pin: null,
    }),
  });
  const answer = await response.text();
  if (!response.ok) throw new Error(`The draft was refused (${response.status}): ${answer}`);
  return JSON.parse(answer);
}

const ACTIVE_JOB = new Set(['queued', 'building', 'capturing']);

/** Runs the project's capture command on the engine and waits for the job to finish. */
export async function captureProject(engine, projectId, timeoutMs = 240_000) {
  const response = await engine.api('/capture', {
    method: 'POST',
    body: JSON.stringify({ projectId }),
  });
  const job = await response.json();
  if (!response.ok)
    throw new Error(`Starting the capture failed (${response.status}): ${job.error}`);
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const workspace = await (
      await engine.api(`/workspace?projectId=${encodeURIComponent(projectId)}`)
    ).json();
    const current = workspace.jobs.find((candidate) => candidate.id === job.id);
    if (current && !ACTIVE_JOB.has(current.status)) {
      if (current.status !== 'complete')
        throw new Error(`The capture ended ${current.status}: ${current.error ?? ''}`);
      return current;
    }
    await sleep(250);
  }
  throw new Error(`The capture did not finish within ${timeoutMs / 1000} s.`);
}

/**
 * Serves ui/dist (or another build folder) on a free port, with the connection record of the
 * given data directory.
 */
export async function startServer(dataDir, { dist } = {}) {
  if (!dist && !existsSync(DIST_INDEX))
    throw new Error('ui/dist is missing: run "npm run build" in ui/ first.');
  const args = [SERVER, '--port', '0', ...(dist ? ['--dist', dist] : [])];
  const child = spawn(process.execPath, args, {
    env: { ...process.env, ORVEL_DATA_DIR: dataDir },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const output = collect(child);
  const deadline = Date.now() + 10_000;
  while (Date.now() < deadline) {
    const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(output());
    if (match) return { url: match[0], child, stop: () => stopChild(child) };
    if (child.exitCode !== null) break;
    await sleep(25);
  }
  await stopChild(child);
  throw new Error(`The interface server did not start:\n${output()}`);
}

export function launchChromium() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/**
 * The whole stack: engine with the demo project (and optionally a second one), or with the
 * project folders that `roots` makes in the run's folder, server and browser. `restartEngine()` replaces the engine with a new one on the same data directory;
 * `close()` stops all of it and removes the temporary directory.
 */
export async function startStack({ secondProject = true, roots } = {}) {
  const base = mkdtempSync(join(tmpdir(), 'quendry-e2e-'));
  const dataDir = join(base, 'data');
  mkdirSync(dataDir);
  const stack = { base, dataDir, engine: null, server: null, browser: null, projects: [] };
  stack.close = async () => {
    await stack.browser?.close().catch(() => {});
    await stack.server?.stop();
    await stack.engine?.stop();
    rmSync(base, { recursive: true, force: true });
  };
  stack.restartEngine = async () => {
    await stack.engine.stop();
    stack.engine = await startEngine(dataDir);
  };
  try {
    stack.engine = await startEngine(dataDir);
    const folders = roots
      ? roots(base)
      : [demoProjectRoot(), ...(secondProject ? [makeSecondProject(base)] : [])];
    for (const root of folders) stack.projects.push(await connectProject(stack.engine, root));
    stack.server = await startServer(dataDir);
    stack.browser = await launchChromium();
    return stack;
  } catch (error) {
    await stack.close();
    throw error;
  }
}

/**
 * A fresh browser context (empty local storage) on the interface, recording console errors and
 * requests that leave the machine's loopback. `init` runs in the page before its own scripts.
 */
export async function openInterface(
  stack,
  { width = 1440, height = 900, storage = {}, colorScheme = 'dark', init, prepare } = {},
) {
  const context = await stack.browser.newContext({ viewport: { width, height }, colorScheme });
  if (init) await context.addInitScript(init);
  const problems = [];
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('request', (request) => {
    const url = new URL(request.url());
    // Object addresses of downloaded images stay in the page.
    if (url.protocol === 'blob:') return;
    if (url.hostname !== '127.0.0.1') problems.push(`request outside loopback: ${request.url()}`);
  });
  if (Object.keys(storage).length > 0) {
    await context.addInitScript((entries) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
  }
  await prepare?.(context, page);
  await page.goto(stack.server.url);
  return { context, page, problems };
}
