import { spawn } from 'node:child_process';

const KILL_GRACE_MS = 2000;

function killGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
    return true;
  } catch {
    return false;
  }
}

/**
 * Runs a configured command without a shell, in its own process group, so that
 * a time-out or a cancel ends everything it started. Output goes to `onOutput`;
 * `input`, when given, is written to its standard input; `onStart(pid)` hears
 * of its process group. Answers {code, signal, timedOut, cancelled, spawnError}.
 */
export function runCommand(command, { cwd, env, signal, input, onOutput = () => {}, onStart = () => {} }) {
  return new Promise((resolve) => {
    let child;
    try {
      child = spawn(command.program, command.args, {
        cwd,
        env,
        detached: true,
        stdio: [input === undefined ? 'ignore' : 'pipe', 'pipe', 'pipe'],
      });
    } catch (error) {
      resolve({ code: null, signal: null, timedOut: false, cancelled: false, spawnError: error.message });
      return;
    }
    if (child.pid) onStart(child.pid);
    if (input !== undefined) {
      // A command that never reads its input must not fail the run.
      child.stdin.on('error', () => {});
      child.stdin.end(input);
    }
    let timedOut = false;
    let cancelled = false;
    let settled = false;
    let forceTimer;
    const stop = () => {
      if (!child.pid) return;
      killGroup(child.pid, 'SIGTERM');
      forceTimer = setTimeout(() => killGroup(child.pid, 'SIGKILL'), KILL_GRACE_MS);
    };
    const timer = setTimeout(() => {
      timedOut = true;
      stop();
    }, command.timeoutSeconds * 1000);
    const onAbort = () => {
      cancelled = true;
      stop();
    };
    if (signal) {
      if (signal.aborted) onAbort();
      else signal.addEventListener('abort', onAbort, { once: true });
    }
    child.stdout.setEncoding('utf8').on('data', onOutput);
    child.stderr.setEncoding('utf8').on('data', onOutput);
    const finish = (result) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      clearTimeout(forceTimer);
      signal?.removeEventListener('abort', onAbort);
      // Whatever the command left behind in its group goes with it.
      if (child.pid) killGroup(child.pid, 'SIGKILL');
      resolve({ timedOut, cancelled, ...result });
    };
    child.on('error', (error) => finish({ code: null, signal: null, spawnError: error.message }));
    // Leftover children that still hold the pipes would otherwise delay 'close'.
    child.on('exit', () => killGroup(child.pid, 'SIGKILL'));
    child.on('close', (code, sig) => finish({ code, signal: sig, spawnError: null }));
  });
}

/** Why a finished command failed, in words for the user; null when it succeeded. */
export function describeFailure(label, command, result) {
  if (result.cancelled) return null;
  if (result.spawnError) return `The ${label} command could not start (${command.program}): ${result.spawnError}`;
  if (result.timedOut) return `The ${label} command timed out after ${command.timeoutSeconds} seconds.`;
  if (result.code !== 0) {
    return result.code === null
      ? `The ${label} command was ended by ${result.signal}.`
      : `The ${label} command failed with exit status ${result.code}.`;
  }
  return null;
}
