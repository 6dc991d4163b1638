import fsp from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';
import { STATE } from './files.mjs';
import { syncDir } from '../fsatomic.mjs';

// Small enough that serialising one chunk never holds the event loop for long.
const CHUNK_CHARS = 256 * 1024;
// Flushed as it goes, so that no single flush is large enough to hold up the journal's.
const SYNC_BYTES = 4 * 1024 * 1024;

/** Writes the whole text; answers its length in bytes. */
async function writeAll(handle, text) {
  const buffer = Buffer.from(text);
  for (let done = 0; done < buffer.length;) {
    const { bytesWritten } = await handle.write(buffer, done, buffer.length - done);
    done += bytesWritten;
  }
  return buffer.length;
}

/**
 * Writes the state at `revision` (lists: [[collection, records]]) as the new
 * state file: a {revision} line, then one {c, r} line per record, serialised a
 * chunk at a time between awaited writes, flushed, then renamed into place.
 * The records must not change meanwhile; the store replaces them, never edits.
 */
export async function writeState(dir, revision, lists) {
  const tmp = path.join(dir, `.${STATE}.${crypto.randomBytes(6).toString('hex')}.tmp`);
  const handle = await fsp.open(tmp, 'wx', 0o600);
  try {
    let text = `${JSON.stringify({ revision })}\n`;
    let unsynced = 0;
    for (const [c, records] of lists) {
      for (const r of records) {
        text += `${JSON.stringify({ c, r })}\n`;
        if (text.length < CHUNK_CHARS) continue;
        unsynced += await writeAll(handle, text);
        text = '';
        if (unsynced >= SYNC_BYTES) {
          await handle.datasync();
          unsynced = 0;
        }
      }
    }
    await writeAll(handle, text);
    await handle.sync();
  } catch (error) {
    await handle.close();
    await fsp.rm(tmp, { force: true });
    throw error;
  }
  await handle.close();
  await fsp.rename(tmp, path.join(dir, STATE));
  await syncDir(dir);
}
