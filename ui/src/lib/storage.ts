/**
 * Local storage as the interface uses it: reads never fail (an unreadable value counts as
 * absent), while writes report failure so that the one caller that cares can act on it.
 */
export interface KeyValueStorage {
  read(key: string): string | null;
  /** Throws when the value cannot be stored. */
  write(key: string, value: string): void;
}

export function browserStorage(): KeyValueStorage {
  return {
    read(key) {
      try {
        return window.localStorage.getItem(key);
      } catch {
        return null;
      }
    },
    write(key, value) {
      window.localStorage.setItem(key, value);
    },
  };
}

export function memoryStorage(initial: Record<string, string> = {}): KeyValueStorage & {
  values: Map<string, string>;
  failWrites: boolean;
} {
  const values = new Map(Object.entries(initial));
  return {
    values,
    failWrites: false,
    read(key) {
      return values.get(key) ?? null;
    },
    write(key, value) {
      if (this.failWrites)
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      values.set(key, value);
    },
  };
}

/** For view state, whose loss is harmless: a full or unavailable storage is ignored. */
export function writeQuietly(storage: KeyValueStorage, key: string, value: string): void {
  try {
    storage.write(key, value);
  } catch {
    // Persisted view state is a convenience; the interface works the same without it.
  }
}

export function errorMessage(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
