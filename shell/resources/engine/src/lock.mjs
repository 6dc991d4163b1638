import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

export const LOCK_FILE = 'engine.lock';
const HELD = 75;

/**
 * Takes an exclusive lock on a file in the data directory for the rest of this
 * process's life, so that two engines never write one store. Node has no
 * flock(), so flock(1) locks the open file description that we lend it as
 * descriptor 3: the lock belongs to our descriptor, outlives the helper, and
 * the kernel drops it when this process ends, however it ends. The descriptor
 * is close-on-exec, so the commands that the engine starts never hold it.
 * Answers null once locked, or a message saying why not.
 */
export function lockDataDir(dataDir) {
  const file = path.join(dataDir, LOCK_FILE);
  let fd;
  try {
    fd = fs.openSync(file, 'a', 0o600);
  } catch (error) {
    return `The engine could not open its lock file ${file}: ${error.message}`;
  }
  const result = spawnSync('flock', ['--exclusive', '--nonblock', '--conflict-exit-code', String(HELD), '3'], {
    stdio: ['ignore', 'ignore', 'pipe', fd],
  });
  if (result.status === 0) return null;
  fs.closeSync(fd);
  if (result.status === HELD) return `Another engine is already running on the data directory ${dataDir}.`;
  const reason = result.error?.message ?? (String(result.stderr).trim() || `flock ended with status ${result.status}`);
  return `The engine could not lock its data directory ${dataDir}: ${reason}`;
}
