import { ViewportPortal } from '@xyflow/react';
import { memo, useMemo } from 'react';
import { useStore } from 'zustand';
import type { CanvasListsApi } from './canvas-store';
import { drawLinks } from './link-geometry';
import type { LinkPlaces } from './link-places';
import { useViewCover } from './use-view-cover';

/**
 * The connections that cross the area drawn around the view, beneath the nodes in the map's
 * coordinates.
 */
function LinkLayerView({ lists, places }: { lists: CanvasListsApi; places: LinkPlaces }) {
  const placed = useStore(lists, places.of);
  const cover = useViewCover();
  const drawing = useMemo(() => drawLinks(placed, cover), [placed, cover]);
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
