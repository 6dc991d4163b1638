import fs from 'node:fs';
import path from 'node:path';

const AGENTS = ['codex', 'claude'];

function onPath(name, searchPath) {
  return searchPath
    .split(path.delimiter)
    .filter(Boolean)
    .some((dir) => {
      try {
        fs.accessSync(path.join(dir, name), fs.constants.X_OK);
        return fs.statSync(path.join(dir, name)).isFile();
      } catch {
        return false;
      }
    });
}

/** The agent command-line tools and whether this machine has them. */
export function listTools(searchPath = process.env.PATH ?? '') {
  return AGENTS.map((name) => ({ name, available: onPath(name, searchPath) }));
}
