import { MiniMap, useReactFlowStoreApi } from '@xyflow/react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { boundsOf, type Rect } from './layout';
import { minimapMapping } from './minimap-geometry';
import { minimapStyle, type MinimapShape } from './minimap-painter';
import type { CanvasNode } from './nodes';
import { useSurfacePainter } from './use-surface-painter';
import type { ThumbnailHub } from './thumbnail-hub';

const SURFACE = { width: 240, height: 150 };

/** The bounds while they stay the same, so that a selection re-places nothing. */
function createBoundsKeeper() {
  let last: Rect | null = null;
  return (next: Rect): Rect => {
    if (
      !last ||
      last.x !== next.x ||
      last.y !== next.y ||
      last.width !== next.width ||
      last.height !== next.height
    )
      last = next;
    return last;
  };
}

// A node object stands for one drawing of it: an unchanged node keeps its shape, so that a
// selection allocates two shapes, not one per card.
const shapes = new WeakMap<CanvasNode, MinimapShape>();

function shapeOf(node: CanvasNode): MinimapShape {
  let shape = shapes.get(node);
  if (!shape) {
    shape = drawnShape(node);
    shapes.set(node, shape);
  }
  return shape;
}

function drawnShape(node: CanvasNode): MinimapShape {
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
function MinimapCards({ nodes, thumbnails }: { nodes: CanvasNode[]; thumbnails: ThumbnailHub }) {
  const layer = useRef<HTMLDivElement>(null);
  const { viewportStore } = useReactFlowStoreApi();
  const shapes = useMemo(() => nodes.map(shapeOf), [nodes]);
  const [keepBounds] = useState(createBoundsKeeper);
  const bounds = useMemo(() => keepBounds(boundsOf(shapes)), [keepBounds, shapes]);
  // The layer is drawn at the scale that fits the cards alone; the transform does the rest.
  const base = Math.min(SURFACE.width / bounds.width, SURFACE.height / bounds.height) || 1;
  const selected = shapes.find((shape) => shape.kind === 'card' && shape.selected);

  const scene = useMemo(() => ({ bounds, scale: base, shapes }), [bounds, base, shapes]);
  const surface = useSurfacePainter(thumbnails, minimapStyle, scene);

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
    </div>
  );
}

const NoDrawing = () => null;

/**
 * The canvas component's minimap (pannable and zoomable, with the scrim outside the view and
 * the view's outline) over the program's own drawing of the cards.
 */
export function Minimap({ nodes, thumbnails }: { nodes: CanvasNode[]; thumbnails: ThumbnailHub }) {
  return (
    <div className="canvas-minimap">
      <MinimapCards nodes={nodes} thumbnails={thumbnails} />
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
