import { useReactFlowStoreApi, ViewportPortal } from '@xyflow/react';
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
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
import { createTilePicture, type TilePicture } from './tile-picture';
import { useSurfacePainter } from './use-surface-painter';
import { nearView } from './zoom';

const SheetTile = memo(function SheetTile({
  scene,
  thumbnails,
}: {
  scene: SurfaceScene<SheetShape>;
  thumbnails: ThumbnailHub;
}) {
  const [source, setSource] = useState<HTMLCanvasElement | null>(null);
  const picture = useRef<HTMLImageElement>(null);
  const pictures = useRef<TilePicture | null>(null);
  const drawn = useCallback(() => pictures.current?.drawn(), []);
  const surface = useSurfacePainter(thumbnails, sheetStyle, scene, drawn);
  const sourceRef = useCallback(
    (element: HTMLCanvasElement | null) => {
      surface(element);
      setSource(element);
    },
    [surface],
  );
  // The painter draws at the next frame, after this has started listening.
  useEffect(() => {
    if (!source) return;
    const next = createTilePicture(source, (url) => {
      if (picture.current) picture.current.src = url;
    });
    pictures.current = next;
    return () => {
      next.stop();
      pictures.current = null;
    };
  }, [source]);
  const { x, y, width, height } = scene.bounds;
  return (
    <>
      <canvas ref={sourceRef} className="card-sheet-source" hidden />
      <img
        ref={picture}
        className="card-sheet-tile"
        alt=""
        decoding="async"
        hidden
        style={{ transform: `translate(${x}px, ${y}px)`, width, height }}
      />
    </>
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
    const pictured = sheet.getElementsByTagName('img');
    const show = () => {
      const shown = sheetShown(cardView.getState());
      const state = viewportStore.getState();
      tiles.forEach((tile, index) => {
        const element = pictured[index];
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
