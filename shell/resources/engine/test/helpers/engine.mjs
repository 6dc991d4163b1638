// Starts real engine processes on temporary data directories for the tests.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

export const ENGINE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const MAIN = path.join(ENGINE_DIR, 'main.mjs');
const live = new Set();

const dirs = [];

// Whatever happens to a test, no engine outlives the test process and no temporary folder stays.
process.on('exit', () => {
  for (const child of live) child.kill('SIGKILL');
  for (const dir of dirs) fs.rmSync(dir, { recursive: true, force: true, maxRetries: 3 });
});

export function tempDir(prefix = 'quendry-test-') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  dirs.push(dir);
  return dir;
}

export async function waitFor(check, { timeoutMs = 10000, intervalMs = 25, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

function readConnection(dataDir, pid) {
  try {
    const record = JSON.parse(fs.readFileSync(path.join(dataDir, 'connection.json'), 'utf8'));
    return record.pid === pid ? record : null;
  } catch {
    return null;
  }
}

/** Raw HTTP so that tests control every header (Host included). */
export function request(port, { method = 'GET', path: target = '/', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const payload =
      body === undefined ? undefined : typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body);
    const req = http.request({ host: '127.0.0.1', port, method, path: target, headers }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => {
        const buffer = Buffer.concat(chunks);
        let json;
        try {
          json = JSON.parse(buffer.toString('utf8'));
        } catch {
          json = undefined;
        }
        resolve({ status: res.statusCode, headers: res.headers, buffer, json });
      });
    });
    req.on('error', reject);
    if (payload !== undefined) req.write(payload);
    req.end();
  });
}

/**
 * Spawns main.mjs without waiting for it. `fileSizeLimit` (in the shell's
 * ulimit -f blocks) caps every file the engine writes, as a full disk would;
 * `umask` replaces the one it inherits.
 */
export function spawnEngine({ dataDir = tempDir(), env = {}, fileSizeLimit, umask } = {}) {
  const limits = [];
  if (fileSizeLimit !== undefined) limits.push(`ulimit -f ${fileSizeLimit}`);
  if (umask !== undefined) limits.push(`umask ${umask}`);
  const [program, args] =
    limits.length === 0
      ? [process.execPath, [MAIN]]
      : ['/bin/sh', ['-c', `${limits.join(' && ')} && exec "$0" "$1"`, process.execPath, MAIN]];
  const child = spawn(program, args, {
    env: { ...process.env, ORVEL_DATA_DIR: dataDir, ORVEL_DEMO_PROJECT: '', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  live.add(child);
  let log = '';
  child.stdout.on('data', (chunk) => (log += chunk));
  child.stderr.on('data', (chunk) => (log += chunk));
  let ended = null;
  // 'close' comes once the output is read too, so the log is complete by then.
  const exited = new Promise((resolve) =>
    child.on('close', (code, signal) => {
      live.delete(child);
      ended = { code, signal };
      resolve(ended);
    }),
  );
  return { child, dataDir, exited, ended: () => ended, log: () => log };
}

/**
 * Spawns main.mjs and waits for its connection record. The result's api()
 * sends authorised JSON requests below /api. stop() ends it with SIGTERM.
 */
export async function startEngine(options = {}) {
  const { child, dataDir, exited, log } = spawnEngine(options);
  const record = await waitFor(() => readConnection(dataDir, child.pid), { what: `engine start (log: ${log()})` });
  const { port, token } = record;
  const engine = {
    child,
    dataDir,
    port,
    token,
    record,
    exited,
    log,
    raw: (options) => request(port, options),
    api(method, target, body, headers = {}) {
      return request(port, {
        method,
        path: `/api${target}`,
        headers: {
          Host: `127.0.0.1:${port}`,
          Authorization: `Bearer ${token}`,
          ...(body === undefined ? {} : { 'Content-Type': 'application/json' }),
          ...headers,
        },
        body,
      });
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      return exited;
    },
    async kill() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      return exited;
    },
  };
  return engine;
}
