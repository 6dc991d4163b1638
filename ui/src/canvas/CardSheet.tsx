import { useReactFlowStoreApi, ViewportPortal } from '@xyflow/react';
import { memo, useEffect, useMemo, useState } from 'react';
import {
  sheetScene,
  sheetStyle,
  sheetGrid,
  TILE_MARGIN,
  tileScenes,
  type SheetShape,
} from './card-sheet';
import { sheetShown } from './card-view';
import { useCardViewHub } from './card-view-context';
import type { CanvasNode } from './nodes';
import { surfacePixelRatio } from './surface-painter';
import type { SurfaceScene } from './surface-plan';
import type { ThumbnailHub } from './thumbnail-hub';
import { useSurfacePainter } from './use-surface-painter';
import { nearView } from './zoom';

const SheetTile = memo(function SheetTile({
  scene,
  thumbnails,
}: {
  scene: SurfaceScene<SheetShape>;
  thumbnails: ThumbnailHub;
}) {
  const surface = useSurfacePainter(thumbnails, sheetStyle, scene);
  const { x, y, width, height } = scene.bounds;
  return (
    <canvas
      ref={surface}
      className="card-sheet-tile"
      hidden
      style={{ transform: `translate(${x}px, ${y}px)`, width, height }}
    />
  );
});

/** The far-out drawing of the cards, in the map's coordinates above the card elements. */
function CardSheetView({ nodes, thumbnails }: { nodes: CanvasNode[]; thumbnails: ThumbnailHub }) {
  const { viewportStore } = useReactFlowStoreApi();
  const cardView = useCardViewHub().view;
  const [sheet, setSheet] = useState<HTMLDivElement | null>(null);
  const scene = useMemo(() => sheetScene(nodes, surfacePixelRatio()), [nodes]);
  const { x, y, width, height } = scene.bounds;
  const grid = useMemo(
    () => sheetGrid({ x, y, width, height }, scene.scale, surfacePixelRatio()),
    [x, y, width, height, scene.scale],
  );
  const tiles = grid.tiles;
  const scenes = useMemo(() => tileScenes(scene, grid), [scene, grid]);

  // Shows, while the sheet draws cards, the tiles near the view, and hides all others.
  useEffect(() => {
    if (!sheet) return;
    const show = () => {
      const shown = sheetShown(cardView.getState());
      const state = viewportStore.getState();
      tiles.forEach((tile, index) => {
        const element = sheet.children[index] as HTMLElement | undefined;
        const hidden = !shown || !nearView(tile, state.transform, state, TILE_MARGIN);
        if (element && element.hidden !== hidden) element.hidden = hidden;
      });
    };
    show();
    const stops = [viewportStore.subscribe(show), cardView.subscribe(show)];
    return () => stops.forEach((stop) => stop());
  }, [sheet, tiles, viewportStore, cardView]);

  return (
    <ViewportPortal>
      <div ref={setSheet} className="card-sheet" aria-hidden>
        {scenes.map((part, index) => (
          <SheetTile key={index} scene={part} thumbnails={thumbnails} />
        ))}
      </div>
    </ViewportPortal>
  );
}

export const CardSheet = memo(CardSheetView);
