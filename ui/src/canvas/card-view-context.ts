import { createContext, useCallback, useContext, useRef, useSyncExternalStore } from 'react';
import { useStore } from 'zustand';
import type { CardView, CardViewHub, NearWatcher } from './card-view';

export const CardViewContext = createContext<CardViewHub | null>(null);

export function useCardViewHub(): CardViewHub {
  const hub = useContext(CardViewContext);
  if (!hub) throw new Error('Cards are drawn inside the screen canvas only.');
  return hub;
}

export function useCardView<T>(select: (view: CardView) => T): T {
  return useStore(useCardViewHub().view, select);
}

/** Whether the card at this place lies within 80 pixels of the view. */
export function useCardNearView(x: number, y: number): boolean {
  const hub = useCardViewHub();
  const watcher = useRef<NearWatcher | null>(null);
  const subscribe = useCallback(
    (notify: () => void) => {
      const current = hub.watch(x, y, notify);
      watcher.current = current;
      return () => {
        current.stop();
        if (watcher.current === current) watcher.current = null;
      };
    },
    [hub, x, y],
  );
  // The reported answer, not the live one: a card redrawn for another reason between two
  // reports must not swap its image early.
  return useSyncExternalStore(subscribe, () => watcher.current?.near ?? hub.isNear(x, y));
}
