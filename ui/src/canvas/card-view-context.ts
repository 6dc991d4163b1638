import { createContext, useCallback, useContext, useSyncExternalStore } from 'react';
import { useStore } from 'zustand';
import type { CardView, CardViewHub } from './card-view';

export const CardViewContext = createContext<CardViewHub | null>(null);

function useHub(): CardViewHub {
  const hub = useContext(CardViewContext);
  if (!hub) throw new Error('Cards are drawn inside the screen canvas only.');
  return hub;
}

export function useCardView<T>(select: (view: CardView) => T): T {
  return useStore(useHub().view, select);
}

/** Whether the card at this place lies within 80 pixels of the view. */
export function useCardNearView(x: number, y: number): boolean {
  const hub = useHub();
  const subscribe = useCallback((notify: () => void) => hub.watch(x, y, notify), [hub, x, y]);
  return useSyncExternalStore(subscribe, () => hub.isNear(x, y));
}
