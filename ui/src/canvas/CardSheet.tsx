import { useReactFlowStoreApi, ViewportPortal } from '@xyflow/react';
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import {
  sheetScene,
  sheetStyle,
  sheetGrid,
  createTileSceneKeeper,
  TILE_MARGIN,
  tileScenes,
  type SheetGrid,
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
  index,
  scene,
  thumbnails,
  onPictured,
}: {
  index: number;
  scene: SurfaceScene<SheetShape>;
  thumbnails: ThumbnailHub;
  onPictured: (index: number) => void;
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
    const next = createTilePicture(source, (url, marks) => {
      if (!picture.current) return;
      picture.current.src = url;
      Object.assign(picture.current.dataset, marks);
      onPictured(index);
    });
    pictures.current = next;
    return () => {
      next.stop();
      pictures.current = null;
    };
  }, [source, index, onPictured]);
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

const NO_GRID: SheetGrid = { side: 0, columns: 0, tiles: [] };

/** The far-out drawing of the cards, in the map's coordinates above the card elements. */
function CardSheetView({ nodes, thumbnails }: { nodes: CanvasNode[]; thumbnails: ThumbnailHub }) {
  const { viewportStore } = useReactFlowStoreApi();
  const hub = useCardViewHub();
  const cardView = hub.view;
  // Tiles exist only while the sheet is kept: once the view has settled where the sheet is not
  // shown, its tiles, pictures and surfaces are let go.
  const kept = useStore(cardView, (view) => view.sheetKept);
  const [sheet, setSheet] = useState<HTMLDivElement | null>(null);
  // Nor is anything worked out for it then: a selection or a refresh near in costs no sheet.
  const scene = useMemo(
    () => (kept ? sheetScene(nodes, surfacePixelRatio()) : null),
    [kept, nodes],
  );
  const { x = 0, y = 0, width = 0, height = 0 } = scene?.bounds ?? {};
  const scale = scene?.scale ?? 0;
  const grid = useMemo(
    () => (scale > 0 ? sheetGrid({ x, y, width, height }, scale, surfacePixelRatio()) : NO_GRID),
    [x, y, width, height, scale],
  );
  const tiles = grid.tiles;
  const [keepScenes] = useState(createTileSceneKeeper);
  const scenes = useMemo(
    () => (scene ? keepScenes(tileScenes(scene, grid)) : []),
    [keepScenes, scene, grid],
  );

  // Cards pass to the sheet once each of its tiles shows a picture.
  const picturedTiles = useRef(new Set<number>());
  const count = useRef(tiles.length);
  useEffect(() => {
    count.current = tiles.length;
  }, [tiles.length]);
  const onPictured = useCallback(
    (index: number) => {
      picturedTiles.current.add(index);
      const done = [...picturedTiles.current].filter((tile) => tile < count.current);
      if (done.length >= count.current) {
        hub.sheetPictured(true);
      }
    },
    [hub],
  );
  useEffect(() => {
    if (kept) return;
    picturedTiles.current.clear();
    hub.sheetPictured(false);
  }, [kept, hub]);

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
    // Again once kept tiles are back, so that those near the view show.
  }, [sheet, tiles, kept, viewportStore, cardView]);

  return (
    <ViewportPortal>
      <div ref={setSheet} className="card-sheet" aria-hidden>
        {kept &&
          scenes.map((part, index) => (
            <SheetTile
              key={index}
              index={index}
              scene={part}
              thumbnails={thumbnails}
              onPictured={onPictured}
            />
          ))}
      </div>
    </ViewportPortal>
  );
}

export const CardSheet = memo(CardSheetView);
