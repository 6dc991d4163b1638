import { MiniMap, useReactFlowStoreApi } from '@xyflow/react';
import { memo, useEffect, useMemo, useRef, useState } from 'react';
import { imageKey, useCaptureImage } from '../images';
import { boundsOf } from './layout';
import { minimapMapping } from './minimap-geometry';
import { createMinimapPainter, type MinimapPainter, type MinimapShape } from './minimap-painter';
import type { CanvasNode } from './nodes';

const THUMBNAIL = 56;
const SURFACE = { width: 240, height: 150 };

/** Holds the lease on a card's 56-pixel thumbnail and hands it to the painter. */
const MinimapThumbnail = memo(function MinimapThumbnail({
  id,
  captureId,
  painter,
}: {
  id: string;
  captureId: string;
  painter: MinimapPainter;
}) {
  const { key, identity } = imageKey(captureId, { thumbnail: true, width: THUMBNAIL });
  const { url } = useCaptureImage(key, identity, true);
  useEffect(() => painter.thumbnail(id, url), [painter, id, url]);
  useEffect(() => () => painter.thumbnail(id, null), [painter, id]);
  return null;
});

function shapeOf(node: CanvasNode): MinimapShape {
  return {
    id: node.id,
    kind: node.type === 'region' ? 'region' : 'card',
    x: node.position.x,
    y: node.position.y,
    width: node.width ?? 0,
    height: node.height ?? 0,
    selected: node.selected ?? false,
  };
}

/**
 * The cards of the minimap, drawn once in world units on a layer of their own that follows the
 * minimap's geometry by a transform. Panning then moves a layer instead of redrawing every
 * thumbnail, even while the view reaches beyond the map and the minimap rescales.
 */
function MinimapCards({ nodes }: { nodes: CanvasNode[] }) {
  const layer = useRef<HTMLDivElement>(null);
  const surface = useRef<HTMLCanvasElement>(null);
  const [painter, setPainter] = useState<MinimapPainter | null>(null);
  const { viewportStore } = useReactFlowStoreApi();
  const shapes = useMemo(() => nodes.map(shapeOf), [nodes]);
  const bounds = useMemo(() => boundsOf(shapes), [shapes]);
  // The layer is drawn at the scale that fits the cards alone; the transform does the rest.
  const base = Math.min(SURFACE.width / bounds.width, SURFACE.height / bounds.height) || 1;
  const selected = shapes.find((shape) => shape.kind === 'card' && shape.selected);

  useEffect(() => {
    if (!surface.current) return;
    const next = createMinimapPainter(surface.current);
    setPainter(next);
    const themes = new MutationObserver(next.themeChanged);
    themes.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => {
      themes.disconnect();
      next.stop();
    };
  }, []);

  useEffect(() => painter?.show({ bounds, scale: base, shapes }), [painter, bounds, base, shapes]);

  useEffect(() => {
    const place = () => {
      const { transform, width, height } = viewportStore.getState();
      const { scale, x, y } = minimapMapping(bounds, transform, { width, height }, SURFACE);
      const left = x + bounds.x * scale;
      const top = y + bounds.y * scale;
      if (layer.current) {
        layer.current.style.transform = `translate(${left}px, ${top}px) scale(${scale / base})`;
      }
    };
    place();
    return viewportStore.subscribe(place);
  }, [bounds, base, viewportStore]);

  const width = bounds.width * base;
  const height = bounds.height * base;
  return (
    <div ref={layer} className="minimap-cards" aria-hidden>
      <canvas ref={surface} style={{ width, height }} />
      <svg
        width={width}
        height={height}
        viewBox={`${bounds.x} ${bounds.y} ${bounds.width} ${bounds.height}`}
      >
        {selected && (
          <rect
            className="minimap-outline"
            x={selected.x}
            y={selected.y}
            width={selected.width}
            height={selected.height}
            vectorEffect="non-scaling-stroke"
          />
        )}
      </svg>
      {painter &&
        nodes.map((node) =>
          node.type === 'screen' && node.data.capture ? (
            <MinimapThumbnail
              key={node.id}
              id={node.id}
              captureId={node.data.capture.id}
              painter={painter}
            />
          ) : null,
        )}
    </div>
  );
}

const NoDrawing = () => null;

/**
 * The canvas component's minimap (pannable and zoomable, with the scrim outside the view and
 * the view's outline) over the program's own drawing of the cards.
 */
export function Minimap({ nodes }: { nodes: CanvasNode[] }) {
  return (
    <div className="canvas-minimap">
      <MinimapCards nodes={nodes} />
      <MiniMap<CanvasNode>
        className="canvas-minimap-view"
        position="bottom-right"
        pannable
        zoomable
        nodeComponent={NoDrawing}
        bgColor="transparent"
        maskColor="var(--scrim)"
        ariaLabel="Minimap"
        width={SURFACE.width}
        height={SURFACE.height}
      />
    </div>
  );
}
