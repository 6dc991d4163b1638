// Transfers work in folders of their own inside the data directory, so that a
// failed or interrupted one leaves nothing behind once its folder goes.
import fsp from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';

const TRANSFERS = 'transfers';
/** The ids of capture images an import is about to move into the store, written before it moves any. */
export const MOVING = 'moving.json';
const OWN_CAPTURE_ID = /^c_[0-9a-f]{16}$/;

export async function makeStage(dataDir) {
  const dir = path.join(dataDir, TRANSFERS, crypto.randomBytes(8).toString('hex'));
  await fsp.mkdir(dir, { recursive: true, mode: 0o700 });
  return dir;
}

export const removeStage = (dir) => fsp.rm(dir, { recursive: true, force: true, maxRetries: 3 });

/**
 * At start, before any transfer: removes the folders of transfers that a crash
 * interrupted, and the images such an import had moved that no stored capture names.
 */
export async function sweepStages(dataDir, store, originalPath) {
  const root = path.join(dataDir, TRANSFERS);
  let names;
  try {
    names = await fsp.readdir(root);
  } catch (error) {
    if (error.code === 'ENOENT') return;
    throw error;
  }
  for (const name of names) {
    const dir = path.join(root, name);
    let ids = [];
    try {
      ids = JSON.parse(await fsp.readFile(path.join(dir, MOVING), 'utf8'));
    } catch {
      // Nothing was moved yet.
    }
    for (const id of Array.isArray(ids) ? ids : []) {
      if (OWN_CAPTURE_ID.test(id) && !store.get('captures', id)) await fsp.rm(originalPath(id), { force: true });
    }
    await removeStage(dir);
  }
}
