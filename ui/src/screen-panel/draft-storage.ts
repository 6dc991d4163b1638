/** Where drafts are kept: unlike view state, a posted draft's key must go away. */
export interface DraftStorage {
  read(key: string): string | null;
  write(key: string, value: string): void;
  remove(key: string): void;
}

// A full or unavailable storage only costs the draft's survival across reloads.
export const browserDraftStorage: DraftStorage = {
  read(key) {
    try {
      return window.localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  write(key, value) {
    try {
      window.localStorage.setItem(key, value);
    } catch {
      // The draft stays in the panel; only its stored copy is missing.
    }
  },
  remove(key) {
    try {
      window.localStorage.removeItem(key);
    } catch {
      // Nothing stored can be read either.
    }
  },
};
