import { useEffect, useLayoutEffect, useState, useSyncExternalStore, type RefObject } from 'react';
import { createBatchedDelivery } from '../lib/throttle';
import { createImageSlot, type SlotSnapshot } from './image-slot';
import { imageCache } from './shared-cache';
import { watchVisibility } from './visibility';

/**
 * Images that arrive within this time of the last shown ones are shown together. Each showing
 * redraws the page, and on a large map a redraw outlasts a download: shown one by one, images
 * would arrive at the pace of redraws.
 */
const ARRIVAL_BATCH_MS = 100;
const deliverArrival = createBatchedDelivery(ARRIVAL_BATCH_MS);

/** Whether the element lies within 80 pixels of the visible area (watched while `enabled`). */
export function useNearViewport(ref: RefObject<Element | null>, enabled = true): boolean {
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    const element = ref.current;
    if (!element || !enabled) return;
    return watchVisibility(element, setVisible);
  }, [ref, enabled]);
  return visible;
}

/**
 * Holds a lease on the image for `key` while `visible`, and answers what to show. `attempt`
 * starts a fresh pass when it changes (the view's "Retry").
 */
export function useCaptureImage(
  key: string | null,
  identity: string | null,
  visible: boolean,
  attempt = 0,
): SlotSnapshot {
  const [slot] = useState(() =>
    createImageSlot(imageCache, { first: { key, visible }, deliver: deliverArrival }),
  );
  const snapshot = useSyncExternalStore(slot.subscribe, slot.getSnapshot);
  // Before paint, so that an image the cache already holds never flashes its placeholder.
  useLayoutEffect(() => {
    slot.update(key, identity, visible);
  }, [slot, key, identity, visible, attempt]);
  useEffect(() => () => slot.dispose(), [slot]);
  return snapshot;
}
