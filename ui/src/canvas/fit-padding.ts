/*
 * Fit padding that keeps the fitted map clear of the overlays in the canvas's corners (the
 * breadcrumb, "Arrange Screens", the map tools, the minimap with the zoom dock). Each side keeps
 * the usual fraction of the view; an overlay is cleared by widening either the side it sits on
 * horizontally or the one it sits on vertically, whichever leaves the map larger. Pure.
 */
import type { Rect } from './layout';

export interface Size {
  width: number;
  height: number;
}

/** Padding in screen pixels. */
export interface Sides {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

/** An overlay's reach into the view from the corner it sits in, in screen pixels. */
export interface CornerOverlay {
  side: 'left' | 'right';
  end: 'top' | 'bottom';
  width: number;
  height: number;
}

/** Fits keep 0.18 of the view free around the fitted rectangle: 9% on each side. */
export const FIT_FRACTION = 0.09;
/** Room left between the map and an overlay it is kept clear of. */
const OVERLAY_GAP = 16;

/** Which corner of the frame an overlay box is nearest, and how far it reaches from there. */
export function cornerOverlay(frame: Rect, box: Rect): CornerOverlay {
  const fromLeft = box.x + box.width - frame.x;
  const fromRight = frame.x + frame.width - box.x;
  const fromTop = box.y + box.height - frame.y;
  const fromBottom = frame.y + frame.height - box.y;
  return {
    side: fromLeft <= fromRight ? 'left' : 'right',
    end: fromTop <= fromBottom ? 'top' : 'bottom',
    width: Math.min(fromLeft, fromRight),
    height: Math.min(fromTop, fromBottom),
  };
}

export function clearPadding(view: Size, content: Size, overlays: readonly CornerOverlay[]): Sides {
  const base: Sides = {
    top: view.height * FIT_FRACTION,
    bottom: view.height * FIT_FRACTION,
    left: view.width * FIT_FRACTION,
    right: view.width * FIT_FRACTION,
  };
  const zoomWith = (sides: Sides) =>
    Math.min(
      (view.width - sides.left - sides.right) / Math.max(content.width, 1),
      (view.height - sides.top - sides.bottom) / Math.max(content.height, 1),
    );
  let best = base;
  let bestZoom = -Infinity;
  // Each overlay is cleared one of two ways; a handful of overlays makes few combinations.
  for (let choice = 0; choice < 1 << overlays.length; choice += 1) {
    const sides = { ...base };
    overlays.forEach((overlay, index) => {
      if (choice & (1 << index)) {
        sides[overlay.end] = Math.max(sides[overlay.end], overlay.height + OVERLAY_GAP);
      } else {
        sides[overlay.side] = Math.max(sides[overlay.side], overlay.width + OVERLAY_GAP);
      }
    });
    const zoom = zoomWith(sides);
    if (zoom > bestZoom) {
      best = sides;
      bestZoom = zoom;
    }
  }
  // A view too small for its overlays gets the usual padding rather than none at all.
  return bestZoom > 0 ? best : base;
}
