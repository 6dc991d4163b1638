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

/**
 * The sheet drawn for one zoom: its tiles, each shown once near the view while the sheet draws
 * cards. Tells `onPictured` once every tile shows a picture. Mounted only while the sheet is
 * kept, so that a selection or a refresh nearer in works nothing out for it.
 */
const SheetLayer = memo(function SheetLayer({
  nodes,
  thumbnails,
  top,
  onPictured,
}: {
  nodes: CanvasNode[];
  thumbnails: ThumbnailHub;
  top: number;
  onPictured: (top: number) => void;
}) {
  const { viewportStore } = useReactFlowStoreApi();
  const cardView = useCardViewHub().view;
  const [sheet, setSheet] = useState<HTMLDivElement | null>(null);
  const scene = useMemo(() => {
    const whole = sheetScene(nodes, surfacePixelRatio());
    return { ...whole, scale: Math.min(whole.scale, top) };
  }, [nodes, top]);
  const { x, y, width, height } = scene.bounds;
  const grid = useMemo(
    () => sheetGrid({ x, y, width, height }, scene.scale, surfacePixelRatio()),
    [x, y, width, height, scene.scale],
  );
  const tiles = grid.tiles;
  const [keepScenes] = useState(createTileSceneKeeper);
  const scenes = useMemo(() => keepScenes(tileScenes(scene, grid)), [keepScenes, scene, grid]);

  const picturedTiles = useRef(new Set<number>());
  const count = useRef(tiles.length);
  useEffect(() => {
    count.current = tiles.length;
  }, [tiles.length]);
  const onTilePictured = useCallback(
    (index: number) => {
      picturedTiles.current.add(index);
      const done = [...picturedTiles.current].filter((tile) => tile < count.current);
      if (done.length >= count.current) onPictured(top);
    },
    [onPictured, top],
  );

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
    <div ref={setSheet} className="card-sheet-layer">
      {scenes.map((part, index) => (
        <SheetTile
          key={index}
          index={index}
          scene={part}
          thumbnails={thumbnails}
          onPictured={onTilePictured}
        />
      ))}
    </div>
  );
});

/** The far-out drawing of the cards, in the map's coordinates above the card elements. */
function CardSheetView({ nodes, thumbnails }: { nodes: CanvasNode[]; thumbnails: ThumbnailHub }) {
  const hub = useCardViewHub();
  const cardView = hub.view;
  // Tiles exist only while the sheet is kept: once the view has settled where the sheet is not
  // shown, its tiles, pictures and surfaces are let go.
  const kept = useStore(cardView, (view) => view.sheetKept);
  const top = useStore(cardView, (view) => view.sheetTop);
  // The zoom of the last sheet whose tiles all showed pictures, while the sheet is kept. A sheet
  // drawn for a nearer zoom lies over it until its own tiles all show theirs, then replaces it.
  const [pictured, setPictured] = useState<number | null>(null);
  const onPictured = useCallback(
    (level: number) => {
      if (level !== cardView.getState().sheetTop) return;
      setPictured(level);
      hub.sheetPictured(true);
    },
    [cardView, hub],
  );
  // Cards pass to the sheet only once it is pictured again after it was let go.
  useEffect(() => {
    if (!kept) hub.sheetPictured(false);
  }, [kept, hub]);
  if (!kept && pictured !== null) setPictured(null);
  const layers = pictured === null || pictured === top ? [top] : [pictured, top];

  return (
    <ViewportPortal>
      <div className="card-sheet" aria-hidden>
        {kept &&
          layers.map((level) => (
            <SheetLayer
              key={level}
              nodes={nodes}
              thumbnails={thumbnails}
              top={level}
              onPictured={onPictured}
            />
          ))}
      </div>
    </ViewportPortal>
  );
}

export const CardSheet = memo(CardSheetView);
