// Reading a zip through yauzl, with the checks of checks.mjs applied as it goes:
// entry records before any content, sizes while each entry inflates.
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import yauzl from 'yauzl';
import {
  LIMITS,
  MANIFEST,
  refused,
  nameProblem,
  entryProblem,
  contentPrefix,
  inflateCounter,
  pngHeader,
} from './checks.mjs';
import { PNG_HEADER_BYTES } from '../images/png-limits.mjs';

const damaged = (error) => refused(`it is damaged or not a zip file (${error.message})`);

/**
 * Opens the zip on an open file descriptor, which it then owns: close() closes
 * it, as does a failure here. Checks the central directory.
 * Answers {entries: Map(name inside the content → entry), read*, close()}.
 * Names are decoded here rather than by yauzl, so that every unsafe one gets
 * this engine's own message instead of a generic parse error.
 */
export async function openZip(fd) {
  let zip;
  try {
    zip = await yauzl.fromFdPromise(fd, { lazyEntries: true, decodeStrings: false, autoClose: false });
  } catch (error) {
    fs.closeSync(fd);
    throw damaged(error);
  }
  // Failures reach the reader through each call; this keeps a late one from ending the process.
  zip.on('error', () => {});
  try {
    if (zip.entryCount > LIMITS.entries) {
      throw refused(`it holds ${zip.entryCount} entries, more than ${LIMITS.entries}`, 413);
    }
    const records = await readDirectory(zip);
    return { entries: checkDirectory(records), zip, total: { bytes: 0 } };
  } catch (error) {
    zip.close();
    throw error;
  }
}

function readDirectory(zip) {
  const records = [];
  return new Promise((resolve, reject) => {
    zip.on('entry', (entry) => {
      records.push(entry);
      zip.readEntry();
    });
    zip.once('end', () => resolve(records));
    zip.once('error', (error) => reject(damaged(error)));
    zip.readEntry();
  });
}

function checkDirectory(records) {
  const names = [];
  const seen = new Set();
  for (const entry of records) {
    const name = yauzl.getFileNameLowLevel(entry.generalPurposeBitFlag, entry.fileNameRaw, entry.extraFields, true);
    const problem = nameProblem(name) ?? entryProblem(entry, name);
    if (problem) throw refused(problem);
    if (seen.has(name)) throw refused(`the entry ${JSON.stringify(name)} appears twice`);
    seen.add(name);
    names.push(name);
    entry.name = name;
  }
  const prefix = contentPrefix(names);
  if (prefix === null) throw refused(`it is not a Devaroruv: ${MANIFEST} is missing`);
  const entries = new Map();
  for (const entry of records) {
    if (entry.name.startsWith(prefix) && !entry.name.endsWith('/')) entries.set(entry.name.slice(prefix.length), entry);
  }
  return entries;
}

async function* inflate(archive, entry, limit) {
  const add = inflateCounter({ name: entry.name, limit, storedBytes: entry.compressedSize, total: archive.total });
  let stream;
  try {
    stream = await archive.zip.openReadStreamPromise(entry);
  } catch (error) {
    throw damaged(error);
  }
  try {
    for await (const chunk of stream) {
      add(chunk.length);
      yield chunk;
    }
  } catch (error) {
    if (error.name === 'ApiFailure') throw error;
    throw damaged(error);
  }
}

/** One entry's bytes, at most `limit` of them. */
export async function readEntryBytes(archive, entry, limit) {
  const chunks = [];
  for await (const chunk of inflate(archive, entry, limit)) chunks.push(chunk);
  return Buffer.concat(chunks);
}

/**
 * Copies an image entry into a new file, the user's alone, and flushes it.
 * Its PNG header is checked before anything is written.
 */
export async function copyImageEntry(archive, entry, file) {
  const handle = await fsp.open(file, 'wx', 0o600);
  try {
    let head = Buffer.alloc(0);
    for await (const chunk of inflate(archive, entry, LIMITS.image)) {
      if (head !== null) {
        head = Buffer.concat([head, chunk]);
        if (head.length < PNG_HEADER_BYTES) continue;
        const { problem } = pngHeader(head);
        if (problem) throw refused(`the image ${JSON.stringify(entry.name)} ${problem}`);
        await handle.write(head);
        head = null;
        continue;
      }
      await handle.write(chunk);
    }
    if (head !== null) throw refused(`the image ${JSON.stringify(entry.name)} is not a PNG image`);
    await handle.sync();
  } finally {
    await handle.close();
  }
}
