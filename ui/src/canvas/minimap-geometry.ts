import { boundsOf, type Rect } from './layout';

export interface MinimapSize {
  width: number;
  height: number;
}

/** Margin around the shown area, in minimap pixels, as the canvas component keeps it. */
const OFFSET_SCALE = 5;

/**
 * How the canvas component's minimap maps the world onto its surface: it shows the union of the
 * nodes and the view, centred and fitted, with a small margin. Answers the scale and the
 * surface position of the world's origin, so that a layer drawn in world units can follow it.
 */
export function minimapMapping(
  nodeBounds: Rect,
  [tx, ty, zoom]: readonly [number, number, number],
  view: MinimapSize,
  surface: MinimapSize,
): { scale: number; x: number; y: number } {
  const viewRect = {
    x: -tx / zoom,
    y: -ty / zoom,
    width: view.width / zoom,
    height: view.height / zoom,
  };
  const shown =
    nodeBounds.width > 0 || nodeBounds.height > 0 ? boundsOf([nodeBounds, viewRect]) : viewRect;
  const viewScale = Math.max(shown.width / surface.width, shown.height / surface.height);
  const width = viewScale * surface.width;
  const height = viewScale * surface.height;
  const offset = OFFSET_SCALE * viewScale;
  const box = {
    x: shown.x - (width - shown.width) / 2 - offset,
    y: shown.y - (height - shown.height) / 2 - offset,
    width: width + 2 * offset,
    height: height + 2 * offset,
  };
  // The surface shows `box` as an SVG view box does: fitted whole and centred.
  const scale = Math.min(surface.width / box.width, surface.height / box.height);
  return {
    scale,
    x: (surface.width - box.width * scale) / 2 - box.x * scale,
    y: (surface.height - box.height * scale) / 2 - box.y * scale,
  };
}
