import { useReactFlowStoreApi, ViewportPortal, type ViewportStore } from '@xyflow/react';
import { memo, useEffect, useMemo, useState } from 'react';
import { useStore } from 'zustand';
import type { CanvasListsApi } from './canvas-store';
import { coverOf, drawLinks, stillCovers, type Box } from './link-geometry';
import type { LinkPlaces } from './link-places';

function viewOf({ transform: [x, y, zoom], width, height }: ViewportStore): Box {
  return { x: -x / zoom, y: -y / zoom, width: width / zoom, height: height / zoom };
}

/**
 * The connections, drawn beneath the nodes in the map's own coordinates. They are worked out for
 * an area around the view, and again (at most once a frame) once the view leaves it.
 */
function LinkLayerView({ lists, places }: { lists: CanvasListsApi; places: LinkPlaces }) {
  const placed = useStore(lists, places.of);
  const { viewportStore } = useReactFlowStoreApi();
  const [cover, setCover] = useState<Box | null>(null);
  useEffect(() => {
    let frame = 0;
    const check = () => {
      frame = 0;
      const view = viewOf(viewportStore.getState());
      setCover((current) => (current && stillCovers(current, view) ? current : coverOf(view)));
    };
    check();
    const stop = viewportStore.subscribe(() => {
      if (frame === 0) frame = requestAnimationFrame(check);
    });
    return () => {
      stop();
      cancelAnimationFrame(frame);
    };
  }, [viewportStore]);
  const drawing = useMemo(() => (cover ? drawLinks(placed, cover) : null), [placed, cover]);
  if (!drawing) return null;
  return (
    <ViewportPortal>
      <svg className="link-layer" aria-hidden="true">
        {drawing.strokes.map(({ key, style, path }) => (
          <path key={key} d={path} style={style} />
        ))}
      </svg>
      {drawing.labels.map(({ id, text, at }) => (
        <div
          key={id}
          className="link-label"
          style={{ transform: `translate(${at.x}px, ${at.y}px) translate(-50%, -50%)` }}
        >
          {text}
        </div>
      ))}
    </ViewportPortal>
  );
}

export const LinkLayer = memo(LinkLayerView);
