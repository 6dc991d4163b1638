import fs from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';

const MAX_FILES_PER_FOLDER = 2000;

async function listFolder(dir, out) {
  let entries;
  try {
    entries = await fs.readdir(dir, { withFileTypes: true });
  } catch {
    return;
  }
  entries.sort((a, b) => (a.name < b.name ? -1 : 1));
  for (const entry of entries) {
    if (out.length >= MAX_FILES_PER_FOLDER) return;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) await listFolder(full, out);
    else if (entry.isFile()) out.push(full);
  }
}

async function hashFile(file) {
  try {
    return crypto
      .createHash('sha256')
      .update(await fs.readFile(file))
      .digest('hex');
  } catch {
    return 'missing';
  }
}

/**
 * Fingerprint of a set of source paths (relative to root; folders count with
 * every file inside). Missing files count too, so deleting one changes it.
 */
export async function fingerprintFiles(root, relativePaths) {
  const hash = crypto.createHash('sha256');
  for (const relative of [...new Set(relativePaths)].sort()) {
    const full = path.resolve(root, relative);
    let stat = null;
    try {
      stat = await fs.stat(full);
    } catch {
      // counted as missing below
    }
    if (stat && stat.isDirectory()) {
      const files = [];
      await listFolder(full, files);
      for (const file of files) hash.update(`${path.relative(root, file)}\0${await hashFile(file)}\n`);
    } else {
      hash.update(`${relative}\0${stat ? await hashFile(full) : 'missing'}\n`);
    }
  }
  return hash.digest('hex');
}

/** The paths whose content makes up a screen's source revision. */
export function screenSources(config, screen) {
  return [...screen.files, ...config.sharedFiles];
}
