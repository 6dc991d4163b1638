import fs from 'node:fs';
import path from 'node:path';
import { STATE, LEGACY_STATE, listJournals } from './files.mjs';
import { parseJournalLine, parseStateHeader, parseStateLine } from './entries.mjs';
import { readLines } from './lines.mjs';

/** A store that cannot be read without losing data: the engine must not start on it. */
export class StoreDamaged extends Error {
  constructor(file, line, why) {
    super(
      `The store file ${file} is damaged at line ${line}${why}. ` +
        'The engine did not start and changed nothing; repair or remove that line, then start Quendry again.',
    );
    this.name = 'StoreDamaged';
  }
}

/**
 * Reads the state file, handing each record to apply({put, record}); answers
 * the revision it holds (0 without one).
 */
export async function loadState(dir, apply) {
  const file = path.join(dir, STATE);
  if (fs.existsSync(file)) {
    let revision = null;
    const rest = await readLines(file, (lines) => {
      for (const line of lines) {
        if (revision === null) {
          revision = parseStateHeader(line.text)?.revision ?? null;
          if (revision === null) throw new StoreDamaged(file, line.number, '');
          continue;
        }
        const item = parseStateLine(line.text);
        if (!item) throw new StoreDamaged(file, line.number, '');
        apply({ put: item.c, record: item.r });
      }
    });
    // State files are renamed into place only once complete: an unfinished one is damage, not a torn write.
    if (rest || revision === null) throw new StoreDamaged(file, rest?.number ?? 1, '');
    return revision;
  }
  const legacy = path.join(dir, LEGACY_STATE);
  if (!fs.existsSync(legacy)) return 0;
  let snapshot;
  try {
    snapshot = JSON.parse(await fs.promises.readFile(legacy, 'utf8'));
  } catch {
    throw new StoreDamaged(legacy, 1, '');
  }
  for (const [name, records] of Object.entries(snapshot.collections)) {
    for (const record of records) apply({ put: name, record });
  }
  return snapshot.revision;
}

/**
 * Reads and checks a store folder's journals, oldest first. They may end in an
 * unfinished write, which was never answered: what follows the last whole
 * entry is reported as cuts [{file, keep}] for the store to make. A damaged
 * line with whole entries after it is no torn write: this fails naming the
 * file and line, having changed nothing.
 * Answers {entries, journals, cuts}.
 */
export async function readJournals(dir) {
  const journals = listJournals(dir);
  const entries = [];
  const goodEnds = new Map();
  let damage = null;
  for (const journal of journals) {
    goodEnds.set(journal.file, 0);
    const rest = await readLines(journal.file, (lines) => {
      for (const line of lines) {
        const entry = parseJournalLine(line.text);
        if (!entry) {
          damage ??= { file: journal.file, line: line.number };
          continue;
        }
        if (damage) throw new StoreDamaged(damage.file, damage.line, ', and later changes follow it');
        goodEnds.set(journal.file, line.end);
        entries.push(entry);
      }
    });
    if (rest) damage ??= { file: journal.file, line: rest.number };
  }
  const cuts = [];
  if (damage) {
    for (const journal of journals.slice(journals.findIndex((j) => j.file === damage.file))) {
      cuts.push({ file: journal.file, keep: goodEnds.get(journal.file) });
    }
  }
  return { entries, journals, cuts };
}
