import fs from 'node:fs/promises';
import path from 'node:path';
import { projectConfig } from './schemas.mjs';
import { validate } from './validate.mjs';

const SKIP = new Set([
  'node_modules',
  '.git',
  '.quendry',
  'build',
  'dist',
  'out',
  'Pods',
  'DerivedData',
  '.build',
  'vendor',
  '.next',
  '.gradle',
  'target',
  'coverage',
]);
const MAX_FILES = 5000;
const MAX_DEPTH = 8;
const MAX_READ_BYTES = 256 * 1024;
// A large or slow folder yields what was found by then rather than a long wait.
const MAX_DETECT_MS = 3000;

async function walk(root, deadline) {
  const files = [];
  async function visit(dir, depth) {
    if (depth > MAX_DEPTH || files.length >= MAX_FILES || Date.now() > deadline) return;
    let entries;
    try {
      entries = await fs.readdir(dir, { withFileTypes: true });
    } catch {
      return;
    }
    entries.sort((a, b) => (a.name < b.name ? -1 : 1));
    for (const entry of entries) {
      if (files.length >= MAX_FILES) return;
      if (entry.name.startsWith('.') && entry.isDirectory()) continue;
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        if (!SKIP.has(entry.name)) await visit(full, depth + 1);
      } else if (entry.isFile()) {
        files.push(path.relative(root, full).split(path.sep).join('/'));
      }
    }
  }
  await visit(root, 0);
  return files;
}

async function readHead(file) {
  const handle = await fs.open(file, 'r');
  try {
    const buffer = Buffer.alloc(MAX_READ_BYTES);
    const { bytesRead } = await handle.read(buffer, 0, MAX_READ_BYTES, 0);
    return buffer.subarray(0, bytesRead).toString('utf8');
  } finally {
    await handle.close();
  }
}

const words = (name) =>
  name
    .replace(/([a-z0-9])([A-Z])/g, '$1 $2')
    .split(/[^A-Za-z0-9]+/)
    .filter(Boolean);

export const idFromName = (name) => words(name).join('-').toLowerCase();
export const titleFromName = (name) =>
  words(name)
    .map((w) => w[0].toUpperCase() + w.slice(1))
    .join(' ');

function groupOf(relative) {
  const parts = relative
    .split('/')
    .slice(0, -1)
    .filter(
      (p) =>
        ![
          'src',
          'app',
          'pages',
          'Sources',
          'views',
          'Views',
          'screens',
          'Screens',
          'ui',
          'java',
          'kotlin',
          'main',
        ].includes(p),
    );
  const last = parts[parts.length - 1];
  return last && !last.startsWith('(') && !last.startsWith('[') ? titleFromName(last) || 'App' : 'App';
}

/** Screens that a source file declares, by the conventions of its platform. */
export function screensInFile(relative, content) {
  const found = [];
  if (relative.endsWith('.swift')) {
    for (const match of content.matchAll(/\bstruct\s+([A-Z]\w*?)(View|Screen)\s*:\s*(?:some\s+)?View\b/g)) {
      if (match[1]) found.push({ name: match[1], platform: 'ios' });
    }
  } else if (relative.endsWith('.kt')) {
    for (const match of content.matchAll(/@Composable\s+(?:\w+\s+)*fun\s+([A-Z]\w*?)Screen\s*\(/g)) {
      found.push({ name: match[1], platform: 'android' });
    }
  } else if (/\.html?$/.test(relative)) {
    const title = /<title>([^<]{1,120})<\/title>/i.exec(content)?.[1]?.trim();
    const base = relative.replace(/\.html?$/, '');
    const name = base.endsWith('index') ? base.replace(/\/?index$/, '') || 'home' : base;
    found.push({ name, title, platform: 'web' });
  } else if (/(^|\/)app\/(.+\/)?page\.(t|j)sx?$/.test(relative)) {
    const route = relative.replace(/^(.*\/)?app\//, '').replace(/\/?page\.(t|j)sx?$/, '');
    found.push({ name: route.replace(/\([^)]*\)\/?/g, '') || 'home', platform: 'web' });
  } else if (/(^|\/)pages\/.+\.(t|j)sx$/.test(relative) && !/\/(_app|_document|_error)\.|\/api\//.test(relative)) {
    const route = relative.replace(/^(.*\/)?pages\//, '').replace(/\.(t|j)sx$/, '');
    found.push({ name: route.replace(/\/?index$/, '') || 'home', platform: 'web' });
  }
  return found;
}

async function projectName(root) {
  try {
    const pkg = JSON.parse(await fs.readFile(path.join(root, 'package.json'), 'utf8'));
    if (typeof pkg.name === 'string' && pkg.name.trim()) return titleFromName(pkg.name.replace(/^@[^/]+\//, ''));
  } catch {
    // no usable package.json: fall back to the folder name
  }
  return titleFromName(path.basename(root)) || 'Project';
}

/** Detects a screen inventory from the source of a project folder, within a bounded depth and time. */
export async function detectConfig(root) {
  const deadline = Date.now() + MAX_DETECT_MS;
  const screens = [];
  const used = new Set();
  for (const relative of await walk(root, deadline)) {
    if (Date.now() > deadline) break;
    if (!/\.(swift|kt|html?|tsx|jsx|ts|js)$/.test(relative)) continue;
    let content;
    try {
      content = await readHead(path.join(root, relative));
    } catch {
      continue;
    }
    for (const found of screensInFile(relative, content)) {
      const base = idFromName(found.name) || 'screen';
      let id = base;
      for (let n = 2; used.has(id); n += 1) id = `${base}-${n}`;
      used.add(id);
      screens.push({
        id,
        title: found.title || titleFromName(found.name.split('/').pop()) || id,
        group: groupOf(relative),
        files: [relative],
        platform: found.platform,
      });
    }
  }
  const checked = validate(projectConfig, { name: await projectName(root), screens });
  if (!checked.ok) throw new Error(`detected configuration is invalid: ${checked.error}`);
  return checked.value;
}
