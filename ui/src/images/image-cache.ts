/*
 * The one cache of capture images that every view shares. Views hold reference-counted leases;
 * at most a few downloads run at once; images that nobody holds stay around as idle entries
 * until a byte or count budget pushes the least recently used out. Surfaces that draw images no
 * view shows (the minimap) hold background leases: their loads wait until the views have none
 * running or waiting, and their images count against the byte budget, which takes them back
 * once the idle images are gone. Free of React so that its rules can be tested alone.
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
   * A lease for a surface that draws the image outside any view. `dropped` is told when the
   * budget takes the image back while the lease still holds it; the lease is then spent.
   */
  retainInBackground(key: string, dropped: () => void): Lease;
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
  /** Holders of either kind. */
  holders: number;
  /** What the background holders are told when the budget takes the image back. */
  background: Set<() => void>;
  /** Whether the entry's load has left the queue. */
  started: boolean;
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
    holders: 0,
    background: new Set(),
    started: false,
    controller: new AbortController(),
    completion,
    resolve,
    reject,
    image: null,
  };
}

/** Whether some view holds the entry, which protects it from the budget. */
const inView = (entry: Entry) => entry.holders > entry.background.size;

export function createImageCache({
  load,
  revoke,
  limit = IMAGE_BYTE_LIMIT,
  concurrency = IMAGE_CONCURRENCY,
  idleLimit = IDLE_IMAGE_LIMIT,
}: ImageCacheOptions): ImageCache {
  // Map order is the recency order: least recently used first.
  const entries = new Map<string, Entry>();
  // Waiting loads in order of request; an entry a view wants waits in the first queue even if
  // it was first asked for in the background.
  const viewQueue: Array<[string, Entry]> = [];
  const backgroundQueue: Array<[string, Entry]> = [];
  let active = 0;
  let activeForViews = 0;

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

  const overBudget = () => totalCost > limit || idleCount > idleLimit;

  function evict() {
    if (!overBudget()) return;
    for (const [key, entry] of entries) {
      if (!overBudget()) return;
      if (entry.holders > 0 || !entry.image) continue;
      revoke(entry.image.url);
      drop(key, entry);
    }
    // Idle images alone did not make room: images held only in the background go next.
    for (const [key, entry] of entries) {
      if (totalCost <= limit) return;
      if (inView(entry) || !entry.image) continue;
      revoke(entry.image.url);
      drop(key, entry);
      for (const dropped of entry.background) dropped();
    }
  }

  /** The next load that views want, taken off the first queue. */
  function nextForViews(): [string, Entry] | undefined {
    for (let next = viewQueue.shift(); next; next = viewQueue.shift()) {
      const [key, entry] = next;
      if (entries.get(key) !== entry || entry.started) continue;
      if (inView(entry)) return next;
      // The views let go while it waited; its background holders still want it.
      if (entry.holders > 0) backgroundQueue.push(next);
    }
    return undefined;
  }

  function nextInBackground(): [string, Entry] | undefined {
    for (let next = backgroundQueue.shift(); next; next = backgroundQueue.shift()) {
      const [key, entry] = next;
      if (entries.get(key) === entry && entry.holders > 0 && !entry.started) return next;
    }
    return undefined;
  }

  function start(key: string, entry: Entry, forViews: boolean) {
    entry.started = true;
    active += 1;
    if (forViews) activeForViews += 1;
    const finish = () => {
      active -= 1;
      if (forViews) activeForViews -= 1;
      pump();
    };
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
        finish();
      },
      (failure: unknown) => {
        if (entries.get(key) === entry) drop(key, entry);
        entry.reject(failure);
        finish();
      },
    );
  }

  let backgroundTurn: ReturnType<typeof setTimeout> | undefined;

  function pump() {
    while (active < concurrency) {
      const forViews = nextForViews();
      if (!forViews) break;
      start(...forViews, true);
    }
    // Background loads wait until the views have nothing loading or waiting, and start in a
    // later task than the one that asked, so that views asking in the same render go first.
    if (activeForViews === 0 && active < concurrency && backgroundQueue.length > 0) {
      backgroundTurn ??= setTimeout(pumpBackground, 0);
    }
  }

  function pumpBackground() {
    backgroundTurn = undefined;
    if (viewQueue.length > 0) pump();
    while (activeForViews === 0 && active < concurrency) {
      const behind = nextInBackground();
      if (!behind) return;
      start(...behind, false);
    }
  }

  function release(key: string, completion: Promise<string>, dropped?: () => void) {
    const entry = entries.get(key);
    if (!entry || entry.holders === 0 || entry.completion !== completion) return;
    if (dropped) entry.background.delete(dropped);
    setHolders(entry, entry.holders - 1);
    if (entry.holders === 0 && !entry.image) {
      drop(key, entry);
      const reason = new DOMException(NO_LONGER_VISIBLE, 'AbortError');
      entry.controller.abort(reason);
      entry.reject(reason);
    }
    evict();
  }

  function hold(key: string, dropped?: () => void): Lease {
    let entry = entries.get(key);
    const fresh = !entry;
    if (!entry) {
      entry = newEntry();
      entries.set(key, entry);
      idleCount += 1;
    } else {
      touch(key, entry);
    }
    const wasInView = inView(entry);
    // Each background lease has a callback of its own, so that releasing it removes only its own.
    const own = dropped && (() => dropped());
    if (own) entry.background.add(own);
    setHolders(entry, entry.holders + 1);
    if (!entry.started && (fresh || (!own && !wasInView))) {
      (own ? backgroundQueue : viewQueue).push([key, entry]);
      pump();
    }
    const { completion } = entry;
    let released = false;
    return {
      completion,
      release() {
        if (released) return;
        released = true;
        release(key, completion, own);
      },
    };
  }

  return {
    retain: (key) => hold(key),
    retainInBackground: (key, dropped) => hold(key, dropped),
    peek: (key) => entries.get(key)?.image?.url ?? null,
    keys: () => [...entries.keys()],
  };
}
