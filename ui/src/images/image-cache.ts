/*
 * The one cache of capture images that every view shares. Views hold reference-counted leases;
 * at most a few downloads run at once; images that nobody holds stay around as idle entries
 * until a byte or count budget pushes the least recently used out. Free of React so that its
 * rules can be tested alone.
 */

export interface LoadedImage {
  /** An object address for the downloaded bytes; the cache revokes it when it drops the image. */
  url: string;
  /** Estimated decoded size in bytes. */
  cost: number;
}

export type ImageLoad = (key: string, signal: AbortSignal) => Promise<LoadedImage>;

export interface Lease {
  /** Resolves with the object address once the image has loaded and decoded. */
  readonly completion: Promise<string>;
  /** Gives this holder's share back; a second call does nothing. */
  release(): void;
}

export interface ImageCache {
  retain(key: string): Lease;
  /**
   * The object address of a loaded image, without taking a lease or touching its recency, so
   * that a view can show a cached image in its first frame.
   */
  peek(key: string): string | null;
  /** For diagnostics and tests: the keys held, least recently used first. */
  keys(): string[];
}

export interface ImageCacheOptions {
  load: ImageLoad;
  revoke(url: string): void;
  /** Byte budget for idle images. */
  limit?: number;
  /** Loads running at once. */
  concurrency?: number;
  /** Idle images kept at most. */
  idleLimit?: number;
}

export const IMAGE_BYTE_LIMIT = 64 * 1024 * 1024;
export const IMAGE_CONCURRENCY = 4;
export const IDLE_IMAGE_LIMIT = 100;
export const NO_LONGER_VISIBLE = 'Image no longer visible';

interface Entry {
  holders: number;
  controller: AbortController;
  completion: Promise<string>;
  resolve(url: string): void;
  reject(reason: unknown): void;
  image: LoadedImage | null;
}

function newEntry(): Entry {
  let resolve!: (url: string) => void;
  let reject!: (reason: unknown) => void;
  const completion = new Promise<string>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  // Holders attach their own handlers; an abandoned entry must not count as an unhandled failure.
  completion.catch(() => {});
  return {
    holders: 1,
    controller: new AbortController(),
    completion,
    resolve,
    reject,
    image: null,
  };
}

export function createImageCache({
  load,
  revoke,
  limit = IMAGE_BYTE_LIMIT,
  concurrency = IMAGE_CONCURRENCY,
  idleLimit = IDLE_IMAGE_LIMIT,
}: ImageCacheOptions): ImageCache {
  // Map order is the recency order: least recently used first.
  const entries = new Map<string, Entry>();
  const queue: Array<[string, Entry]> = [];
  let active = 0;

  function touch(key: string, entry: Entry) {
    entries.delete(key);
    entries.set(key, entry);
  }

  // Running sums, so that evicting stays cheap with thousands of entries held.
  let totalCost = 0;
  let idleCount = 0;

  function setHolders(entry: Entry, holders: number) {
    if (entry.holders === 0) idleCount -= 1;
    if (holders === 0) idleCount += 1;
    entry.holders = holders;
  }

  function drop(key: string, entry: Entry) {
    entries.delete(key);
    if (entry.holders === 0) idleCount -= 1;
    if (entry.image) totalCost -= entry.image.cost;
  }

  function evict() {
    if (totalCost <= limit && idleCount <= idleLimit) return;
    for (const [key, entry] of entries) {
      if (totalCost <= limit && idleCount <= idleLimit) break;
      if (entry.holders > 0 || !entry.image) continue;
      revoke(entry.image.url);
      drop(key, entry);
    }
  }

  function pump() {
    while (active < concurrency && queue.length > 0) {
      const [key, entry] = queue.shift()!;
      if (entries.get(key) !== entry || entry.holders === 0) continue;
      active += 1;
      load(key, entry.controller.signal).then(
        (image) => {
          if (entries.get(key) !== entry || entry.holders === 0) {
            revoke(image.url);
          } else {
            entry.image = image;
            totalCost += image.cost;
            entry.resolve(image.url);
            evict();
          }
          active -= 1;
          pump();
        },
        (failure: unknown) => {
          if (entries.get(key) === entry) drop(key, entry);
          entry.reject(failure);
          active -= 1;
          pump();
        },
      );
    }
  }

  function release(key: string, completion: Promise<string>) {
    const entry = entries.get(key);
    if (!entry || entry.holders === 0 || entry.completion !== completion) return;
    setHolders(entry, entry.holders - 1);
    if (entry.holders === 0 && !entry.image) {
      drop(key, entry);
      const reason = new DOMException(NO_LONGER_VISIBLE, 'AbortError');
      entry.controller.abort(reason);
      entry.reject(reason);
    }
    evict();
  }

  function retain(key: string): Lease {
    let entry = entries.get(key);
    if (entry) {
      setHolders(entry, entry.holders + 1);
      touch(key, entry);
    } else {
      entry = newEntry();
      entries.set(key, entry);
      queue.push([key, entry]);
      pump();
    }
    const { completion } = entry;
    let released = false;
    return {
      completion,
      release() {
        if (released) return;
        released = true;
        release(key, completion);
      },
    };
  }

  return {
    retain,
    peek: (key) => entries.get(key)?.image?.url ?? null,
    keys: () => [...entries.keys()],
  };
}
