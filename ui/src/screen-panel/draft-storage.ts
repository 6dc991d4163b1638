import { browserStorage, writeQuietly } from '../lib/storage';

/** Where drafts are kept: unlike view state, a posted draft's key must go away. */
export interface DraftStorage {
  read(key: string): string | null;
  write(key: string, value: string): void;
  remove(key: string): void;
}

const storage = browserStorage();

// A full or unavailable storage only costs the draft's survival across reloads.
export const browserDraftStorage: DraftStorage = {
  read: (key) => storage.read(key),
  write: (key, value) => writeQuietly(storage, key, value),
  remove(key) {
    try {
      window.localStorage.removeItem(key);
    } catch {
      // Nothing stored can be read either.
    }
  },
};
