import fs from 'node:fs';
import fsp from 'node:fs/promises';
import path from 'node:path';

export const COLLECTIONS = ['projects', 'captures', 'comments', 'jobs', 'batches', 'activities', 'positions'];

export const STATE = 'state.jsonl';
// Earlier engines wrote the whole state as one JSON document and one journal without a number.
export const LEGACY_STATE = 'state.json';
const JOURNAL = /^journal(?:\.(\d{1,15}))?\.jsonl$/;

export const journalName = (number) => (number === 0 ? 'journal.jsonl' : `journal.${number}.jsonl`);

/** The journal files of a store folder, oldest first, as [{number, file}]. */
export function listJournals(dir) {
  let names;
  try {
    names = fs.readdirSync(dir);
  } catch (error) {
    if (error.code === 'ENOENT') return [];
    throw error;
  }
  return names
    .map((name) => JOURNAL.exec(name))
    .filter(Boolean)
    .map((match) => ({ number: Number(match[1] ?? 0), file: path.join(dir, match[0]) }))
    .sort((a, b) => a.number - b.number);
}

/**
 * Removes the temporary files that an interrupted atomic write left in a
 * folder. Only safe while this engine holds the data directory's lock and
 * before it starts writing there itself.
 */
export async function removeTempFiles(dir) {
  let entries;
  try {
    entries = await fsp.readdir(dir, { withFileTypes: true });
  } catch (error) {
    if (error.code === 'ENOENT') return 0;
    throw error;
  }
  const left = entries.filter((entry) => entry.isFile() && entry.name.endsWith('.tmp'));
  await Promise.all(left.map((entry) => fsp.rm(path.join(dir, entry.name), { force: true })));
  return left.length;
}
