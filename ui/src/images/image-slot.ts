import { errorMessage } from '../lib/storage';
import type { ImageCache, Lease } from './image-cache';

export interface SlotSnapshot {
  /** The object address shown, if any. */
  url: string | null;
  /** The text of the last failure, shown as a tooltip or with "Retry". */
  error: string | null;
}

export interface ImageSlot {
  /**
   * Runs one pass for the current key, identity and visibility. The identity ignores the
   * thumbnail width, so a card that asks for a larger thumbnail keeps the smaller one on screen
   * until the larger has arrived.
   */
  update(key: string | null, identity: string | null, visible: boolean): void;
  /** Gives back every lease; the slot may be updated again afterwards. */
  dispose(): void;
  subscribe(listener: () => void): () => void;
  getSnapshot(): SlotSnapshot;
}

const EMPTY: SlotSnapshot = { url: null, error: null };

/** The lease bookkeeping of one capture image view, free of React. */
export function createImageSlot(cache: ImageCache): ImageSlot {
  let held: { lease: Lease; identity: string | null } | null = null;
  let pass: { lease: Lease } | null = null;
  let snapshot = EMPTY;
  const listeners = new Set<() => void>();

  function show(url: string | null, error: string | null) {
    if (url === snapshot.url && error === snapshot.error) return;
    snapshot = url === null && error === null ? EMPTY : { url, error };
    for (const listener of listeners) listener();
  }

  function endPass() {
    if (pass && pass.lease !== held?.lease) pass.lease.release();
    pass = null;
  }

  function dropHeld() {
    held?.lease.release();
    held = null;
  }

  return {
    update(key, identity, visible) {
      endPass();
      if (held && (held.identity !== identity || !visible)) dropHeld();
      show(held ? snapshot.url : null, null);
      if (key === null || !visible) return;

      const current = { lease: cache.retain(key) };
      pass = current;
      current.lease.completion.then(
        (url) => {
          if (pass !== current) return;
          const previous = held;
          held = { lease: current.lease, identity };
          show(url, snapshot.error);
          previous?.lease.release();
        },
        (failure: unknown) => {
          if (pass === current) show(snapshot.url, errorMessage(failure));
        },
      );
    },
    dispose() {
      endPass();
      dropHeld();
      show(null, null);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    getSnapshot: () => snapshot,
  };
}

/** The cache key and identity of a capture image: see the capture image view. */
export function imageKey(
  captureId: string | null | undefined,
  { difference = false, thumbnail = false, width = 300 } = {},
): { key: string | null; identity: string | null } {
  if (!captureId) return { key: null, identity: null };
  if (difference) return { key: `${captureId}/diff`, identity: `${captureId}/diff` };
  const identity = `${captureId}/image`;
  return { key: thumbnail ? `${captureId}/thumbnail?width=${width}` : identity, identity };
}
