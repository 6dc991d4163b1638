// Quendry local engine: started by the desktop shell with ORVEL_DATA_DIR.
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { restoreCaBundle } from './src/ca-bundle.mjs';
import { lockDataDir } from './src/lock.mjs';
import { startupTimeline } from './src/timeline.mjs';

// Read before anything slow: a starter that dies during start-up must still be noticed.
const startingParent = process.ppid;
const timeline = startupTimeline();
restoreCaBundle();
const log = (message) => console.log(`${new Date().toISOString()} ${message}`);
// Expected failures speak for themselves; anything else needs its stack.
const fail = (error) => {
  let text = error.stack ?? error;
  if (error.name === 'StoreDamaged') text = error.message;
  console.error(`${new Date().toISOString()} engine could not start: ${text}`);
  process.exit(1);
};

function dataDirectory() {
  if (process.env.ORVEL_DATA_DIR) return path.resolve(process.env.ORVEL_DATA_DIR);
  const base = process.env.XDG_DATA_HOME || path.join(os.homedir(), '.local', 'share');
  return path.join(base, 'Quendry');
}

const dataDir = dataDirectory();
// Captures and the connection record are the user's alone.
fs.mkdirSync(dataDir, { recursive: true, mode: 0o700 });
// Before anything is written: two engines on one store would lose each other's changes.
const locked = lockDataDir(dataDir);
if (locked !== null) fail(locked);
timeline.mark('locked');

let engine;
let stopping = false;
async function stop(reason) {
  if (stopping) return;
  stopping = true;
  log(`stopping (${reason})`);
  try {
    await engine?.close();
  } catch (error) {
    log(`stop failed: ${error.stack ?? error}`);
    process.exit(1);
  }
  process.exit(0);
}

process.on('SIGTERM', () => stop('SIGTERM'));
process.on('SIGINT', () => stop('SIGINT'));

try {
  const { startEngine } = await import('./src/engine.mjs');
  timeline.mark('http');
  engine = await startEngine({
    dataDir,
    log,
    heartbeatMs: Number(process.env.ORVEL_HEARTBEAT_MS) || 15000,
    demoProject: process.env.ORVEL_DEMO_PROJECT ? path.resolve(process.env.ORVEL_DEMO_PROJECT) : null,
    mark: (name) => {
      timeline.mark(name);
      if (name === 'sources') log(`start-up, in ms since the process began: ${timeline.line()}`);
    },
  });
} catch (error) {
  fail(error);
}
engine.ready.catch(fail);

// The starter going away (a changed parent id) means nobody will stop us.
setInterval(() => {
  if (process.ppid !== startingParent) stop('parent process ended');
}, 1000).unref();
