import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const AGENT_TOOLS = ['codex', 'claude'];

function executable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

/** The `prefix` that ~/.npmrc sets, with ~ and ${VAR} expanded as npm does; null without one. */
function npmrcPrefix(home, env) {
  let text;
  try {
    text = fs.readFileSync(path.join(home, '.npmrc'), 'utf8');
  } catch {
    return null;
  }
  const line = text.split(/\r?\n/).find((entry) => /^\s*prefix\s*=/.test(entry));
  if (!line) return null;
  let value = line.replace(/^\s*prefix\s*=\s*/, '').trim();
  value = value.replace(/^(["'])(.*)\1$/, '$2');
  value = value.replace(/\$\{(\w+)\}/g, (_, name) => env[name] ?? '');
  if (value === '~' || value.startsWith('~/')) value = path.join(home, value.slice(1));
  return path.isAbsolute(value) ? value : null;
}

/**
 * Where agents are looked for, in order: the PATH, then the per-user folders
 * that a desktop start's short PATH tends to miss: ~/.local/bin and the bin
 * folder of npm's global prefix (from npm_config_prefix or ~/.npmrc).
 */
export function toolFolders({ env = process.env, home = os.homedir() } = {}) {
  const folders = (env.PATH ?? '').split(path.delimiter).filter(Boolean);
  folders.push(path.join(home, '.local', 'bin'));
  const prefix = env.npm_config_prefix || env.NPM_CONFIG_PREFIX || npmrcPrefix(home, env);
  if (prefix) folders.push(path.join(prefix, 'bin'));
  return [...new Set(folders)];
}

/** The first executable file of that name in the folders; null when there is none. */
export function findTool(name, folders) {
  for (const folder of folders) {
    const file = path.join(folder, name);
    if (executable(file)) return path.resolve(file);
  }
  return null;
}

/** The agent command-line tools: whether this machine has them, and where. */
export function listTools(folders = toolFolders()) {
  return AGENT_TOOLS.map((name) => {
    const found = findTool(name, folders);
    return { name, available: found !== null, path: found };
  });
}
