import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ENGINE_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const PREFIX = 'Native preview: ';
const MAX_LINE = 64 * 1024;

/** The launcher beside the shell in the app bundle; ORVEL_PREVIEW_LAUNCHER names another one. */
export function previewLauncherPath(env = process.env) {
  if (env.ORVEL_PREVIEW_LAUNCHER) return path.resolve(env.ORVEL_PREVIEW_LAUNCHER);
  return path.resolve(ENGINE_ROOT, '../../MacOS/preview-launcher');
}

/** The ready line's fields, or null for any other line. */
export function parseReadyLine(line) {
  try {
    const value = JSON.parse(line);
    if (value?.event !== 'ready' || !Number.isInteger(value.pid) || typeof value.bundleIdentifier !== 'string')
      return null;
    return { pid: value.pid, bundleIdentifier: value.bundleIdentifier };
  } catch {
    return null;
  }
}

/** What the launcher said when it failed: its last line, without the prefix it puts before its own messages. */
export function failureMessage(stderr) {
  const line = stderr.trim().split('\n').at(-1) ?? '';
  return line.startsWith(PREFIX) ? line.slice(PREFIX.length) : line;
}

/**
 * Runs the launcher on a bundle. Answers {ready, ended, stop(forceMs)}: `ready` settles with
 * the ready line's fields, or null when the launcher ends first; `ended` with {code, signal,
 * message}; stop() sends SIGTERM, SIGKILL after `forceMs`, and waits for the end. Standard
 * error goes to `onOutput` too.
 */
export function startLauncher(program, bundle, env, onOutput) {
  const child = spawn(program, [bundle], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let readyLine = '';
  let stderr = '';
  let announce;
  const ready = new Promise((resolve) => {
    announce = resolve;
  });
  child.stdout.setEncoding('utf8').on('data', (chunk) => {
    if (readyLine.length > MAX_LINE) return;
    readyLine += chunk;
    const end = readyLine.indexOf('\n');
    if (end !== -1) announce(parseReadyLine(readyLine.slice(0, end)));
  });
  child.stderr.setEncoding('utf8').on('data', (chunk) => {
    onOutput(chunk);
    stderr = (stderr + chunk).slice(-MAX_LINE);
  });
  const ended = new Promise((resolve) => {
    child.on('error', (error) => {
      announce(null);
      resolve({ code: null, signal: null, message: `The preview launcher could not start: ${error.message}` });
    });
    child.on('close', (code, signal) => {
      announce(null);
      resolve({ code, signal, message: failureMessage(stderr) });
    });
  });
  const stop = async (forceMs) => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), forceMs);
    const result = await ended;
    clearTimeout(timer);
    return result;
  };
  return { ready, ended, stop };
}
