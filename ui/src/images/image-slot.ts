import { errorMessage } from '../lib/storage';
import type { ImageCache, Lease } from './image-cache';
import { enginePath } from '../engine/engine-path';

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

export interface ImageSlotOptions {
  /**
   * The image the view starts with: shown at once when the cache already has it, so a card
   * coming into view draws its image in its first frame rather than a placeholder for one frame.
   */
  first?: { key: string | null; visible: boolean };
  /**
   * Runs what a load's outcome does to the view. Views share one delivery that batches
   * outcomes, so that a hundred images arriving one after another redraw the page a few times
   * rather than a hundred. Immediate by default.
   */
  deliver?: (outcome: () => void) => void;
}

/** The lease bookkeeping of one capture image view, free of React. */
export function createImageSlot(
  cache: ImageCache,
  { first, deliver = (outcome) => outcome() }: ImageSlotOptions = {},
): ImageSlot {
  let held: { lease: Lease; identity: string | null } | null = null;
  let pass: Lease | null = null;
  const ready = first?.visible && first.key !== null ? cache.peek(first.key) : null;
  let snapshot: SlotSnapshot = ready === null ? EMPTY : { url: ready, error: null };
  const listeners = new Set<() => void>();

  function show(url: string | null, error: string | null) {
    if (url === snapshot.url && error === snapshot.error) return;
    snapshot = url === null && error === null ? EMPTY : { url, error };
    for (const listener of listeners) listener();
  }

  function endPass() {
    if (pass && pass !== held?.lease) pass.release();
    pass = null;
  }

  function dropHeld() {
    held?.lease.release();
    held = null;
  }

  function adopt(lease: Lease, identity: string | null, url: string, error: string | null) {
    const previous = held;
    held = { lease, identity };
    show(url, error);
    previous?.lease.release();
  }

  return {
    update(key, identity, visible) {
      endPass();
      if (held && (held.identity !== identity || !visible)) dropHeld();
      if (key === null || !visible) {
        show(held ? snapshot.url : null, null);
        return;
      }

      const lease = cache.retain(key);
      const ready = cache.peek(key);
      if (ready !== null) {
        adopt(lease, identity, ready, null);
        return;
      }
      show(held ? snapshot.url : null, null);
      pass = lease;
      // Whether the pass is still current is asked at delivery, which may come later.
      lease.completion.then(
        (url) =>
          deliver(() => {
            if (pass === lease) adopt(lease, identity, url, snapshot.error);
          }),
        (failure: unknown) =>
          deliver(() => {
            if (pass === lease) show(snapshot.url, errorMessage(failure));
          }),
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
  if (difference) {
    const key = enginePath`${captureId}/diff`;
    return { key, identity: key };
  }
  const identity = enginePath`${captureId}/image`;
  return {
    key: thumbnail ? enginePath`${captureId}/thumbnail?width=${width}` : identity,
    identity,
  };
}
