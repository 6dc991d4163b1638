import type { Point, Screen } from '../workspace/records';
import { slotKey, type Layout } from './layout';

export interface PositionsRequest {
  path: '/position' | '/positions';
  body: Record<string, unknown>;
}

/**
 * What to save when cards are dropped: one card alone through `/position`; several cards
 * dragged together in one `/positions` request, so every card stays where it was dropped.
 * While the layout falls back to the grid, every other screen is saved at its slot, so that the
 * whole grid replaces the scattered positions. Nothing when no screen moved.
 */
export function dropPositions(
  projectId: string,
  dropped: ReadonlyMap<string, Point>,
  screens: readonly Screen[],
  layout: Pick<Layout, 'gridFallback' | 'slots'>,
): PositionsRequest | null {
  if (dropped.size === 0) return null;
  if (layout.gridFallback) {
    const positions = screens.flatMap((screen) => {
      const first = screen.states[0];
      const position =
        dropped.get(screen.id) ?? (first ? layout.slots.get(slotKey(screen.id, first.id)) : null);
      return position ? [{ screenId: screen.id, position }] : [];
    });
    return { path: '/positions', body: { projectId, layout: 'light-table', positions } };
  }
  if (dropped.size === 1) {
    const [[screenId, position]] = dropped;
    return { path: '/position', body: { projectId, layout: 'light-table', screenId, position } };
  }
  const positions = [...dropped].map(([screenId, position]) => ({ screenId, position }));
  return { path: '/positions', body: { projectId, layout: 'light-table', positions } };
}
