import { useReactFlowStoreApi } from '@xyflow/react';
import { memo, useEffect, useMemo, useState } from 'react';
import { createThrottle } from '../lib/throttle';
import { TILE_MARGIN } from './card-sheet';
import { NEAR_REPORT_MS, sheetShown } from './card-view';
import { useCardViewHub } from './card-view-context';
import type { CanvasNode } from './nodes';
import type { ThumbnailHub } from './thumbnail-hub';
import { byNearness, planSheets, sheetAreas, type CardPlace, type Sheet } from './thumbnail-sheets';
import { viewOf } from './view-cover';
import { nearView } from './zoom';

type PlacedCard = CardPlace & { id: string };

function createPlaceKeeper() {
  let last: PlacedCard[] = [];
  return (next: PlacedCard[]): PlacedCard[] => {
    const same =
      next.length === last.length &&
      next.every((card, index) => {
        const before = last[index];
        return (
          card === before ||
          (card.id === before.id &&
            card.captureId === before.captureId &&
            card.x === before.x &&
            card.y === before.y)
        );
      });
    if (!same) last = next;
    return last;
  };
}

// An unchanged node keeps its place object, so that a selection allocates no place per card.
const places = new WeakMap<CanvasNode, PlacedCard | null>();

function placedCards(nodes: readonly CanvasNode[]): PlacedCard[] {
  const placed: PlacedCard[] = [];
  for (const node of nodes) {
    let place = places.get(node);
    if (place === undefined) {
      place =
        node.type === 'screen' && node.data.capture
          ? { id: node.id, captureId: node.data.capture.id, ...node.position }
          : null;
      places.set(node, place);
    }
    if (place) placed.push(place);
  }
  return placed;
}

function sameKeys(a: ReadonlySet<string>, b: ReadonlySet<string>): boolean {
  return a.size === b.size && [...a].every((key) => b.has(key));
}

/**
 * Feeds the hub with the cards' captures and the sheets that hold them, planned nearest to the
 * view first, and tells it which sheets the far-out drawing shows near the view.
 */
export const CardThumbnails = memo(function CardThumbnails({
  nodes,
  hub,
}: {
  nodes: CanvasNode[];
  hub: ThumbnailHub;
}) {
  const viewport = useReactFlowStoreApi().viewportStore;
  const cardView = useCardViewHub().view;
  // The same list while no card's capture or place changed (a selection, a dimming), so that
  // nothing is planned or handed to the hub again.
  const [keepPlaces] = useState(createPlaceKeeper);
  const cards = useMemo(() => keepPlaces(placedCards(nodes)), [keepPlaces, nodes]);
  const [planned] = useState<{ sheets: readonly Sheet[] }>(() => ({ sheets: [] }));
  const sheets = useMemo(() => {
    const view = viewOf(viewport.getState());
    const centre = { x: view.x + view.width / 2, y: view.y + view.height / 2 };
    planned.sheets = planSheets(planned.sheets, byNearness(cards, centre));
    return planned.sheets;
  }, [planned, cards, viewport]);
  const areas = useMemo(() => sheetAreas(sheets, cards), [sheets, cards]);

  useEffect(() => {
    hub.setCards(new Map(cards.map((card) => [card.id, card.captureId])));
  }, [hub, cards]);

  useEffect(() => {
    let shown: ReadonlySet<string> | null = null;
    const update = () => {
      const state = viewport.getState();
      const inView = new Set<string>();
      if (sheetShown(cardView.getState())) {
        for (const [key, area] of areas) {
          if (nearView(area, state.transform, state, TILE_MARGIN)) inView.add(key);
        }
      }
      if (shown && sameKeys(shown, inView)) return;
      shown = inView;
      hub.setSheets(sheets, inView);
    };
    update();
    const reports = createThrottle(update, NEAR_REPORT_MS);
    const stops = [viewport.subscribe(() => reports.request()), cardView.subscribe(update)];
    return () => {
      reports.cancel();
      stops.forEach((stop) => stop());
    };
  }, [hub, sheets, areas, cardView, viewport]);

  useEffect(() => () => hub.stop(), [hub]);
  return null;
});
