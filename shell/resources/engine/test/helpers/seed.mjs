import path from 'node:path';
import { Store } from '../../src/store.mjs';

/**
 * Writes records into a stopped engine's store, as earlier runs would have left
 * them: `build(store)` answers the store operations ({put, record}), and may
 * take seqs from store.nextSeq().
 */
export async function seedStore(dataDir, build) {
  const store = await Store.open(path.join(dataDir, 'store'));
  try {
    store.commit(build(store));
  } finally {
    await store.close();
  }
}
