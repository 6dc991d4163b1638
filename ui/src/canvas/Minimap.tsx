import { MiniMap, useReactFlowStoreApi } from '@xyflow/react';
import { memo, useEffect, useMemo, useRef } from 'react';
import { imageKey, useCaptureImage } from '../images';
import { boundsOf } from './layout';
import { minimapMapping } from './minimap-geometry';
import type { CanvasNode } from './nodes';

const THUMBNAIL = 56;
const SURFACE = { width: 240, height: 150 };

/** A card: its rectangle, its 56-pixel thumbnail when it has one (no placeholder), its mark. */
const MinimapCard = memo(function MinimapCard({ node }: { node: CanvasNode }) {
  const { x, y } = node.position;
  const width = node.width ?? 0;
  const height = node.height ?? 0;
  const captureId = node.type === 'screen' ? (node.data.capture?.id ?? null) : null;
  const { key, identity } = imageKey(captureId, { thumbnail: true, width: THUMBNAIL });
  const { url } = useCaptureImage(key, identity, true);
  if (node.type === 'region') {
    return <rect className="minimap-region" x={x} y={y} width={width} height={height} />;
  }
  return (
    <g className={node.selected ? 'minimap-card minimap-card-selected' : 'minimap-card'}>
      <rect x={x} y={y} width={width} height={height} />
      {url && (
        <image href={url} x={x} y={y} width={width} height={height} preserveAspectRatio="none" />
      )}
      {node.selected && (
        <rect
          className="minimap-outline"
          x={x}
          y={y}
          width={width}
          height={height}
          vectorEffect="non-scaling-stroke"
        />
      )}
    </g>
  );
});

/**
 * The cards of the minimap, drawn once in world units on a layer of their own that follows the
 * minimap's geometry by a transform. Panning then moves a layer instead of repainting every
 * thumbnail, even while the view reaches beyond the map and the minimap rescales.
 */
function MinimapCards({ nodes }: { nodes: CanvasNode[] }) {
  const layer = useRef<HTMLDivElement>(null);
  const { viewportStore } = useReactFlowStoreApi();
  const bounds = useMemo(
    () =>
      boundsOf(
        nodes.map((node) => ({
          x: node.position.x,
          y: node.position.y,
          width: node.width ?? 0,
          height: node.height ?? 0,
        })),
      ),
    [nodes],
  );
  // The layer is drawn at the scale that fits the cards alone; the transform does the rest.
  const base = Math.min(SURFACE.width / bounds.width, SURFACE.height / bounds.height) || 1;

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

  return (
    <div ref={layer} className="minimap-cards" aria-hidden>
      <svg
        width={bounds.width * base}
        height={bounds.height * base}
        viewBox={`${bounds.x} ${bounds.y} ${bounds.width} ${bounds.height}`}
      >
        {nodes.map((node) => (
          <MinimapCard key={node.id} node={node} />
        ))}
      </svg>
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
