import { displayFrames, type FrameClock } from '../lib/settle';

/**
 * While the view moves, the map is one composited layer that the compositor shifts and scales
 * instead of repainting every card each frame.
 *
 * A browser keeps such a layer at the resolution it was drawn at while it is scaled down, and
 * draws it at no less than the screen's own resolution until the scale falls below a quarter.
 * Zoomed out far from a close view, it would go on drawing up to forty times the pixels shown,
 * more than its tile memory holds, and draw the whole view again and again. So below a quarter
 * the layer is built anew each time the zoom has halved since it was built or last zoomed in,
 * which keeps its pixels within four times those shown.
 */
export const FULL_RESOLUTION_ABOVE = 0.25;

export interface LayerTarget {
  add(): void;
  remove(): void;
}

export interface MovingLayer {
  /** Notes a view change at this zoom. */
  moved(zoom: number): void;
  /** The view is still: the map is drawn sharp again. */
  rested(): void;
}

export function createMovingLayer(
  target: LayerTarget,
  frames: FrameClock = displayFrames,
): MovingLayer {
  let built = false;
  let peak = 0;
  let zoom = 0;
  let rebuild: number | undefined;
  const dropRebuild = () => {
    if (rebuild !== undefined) frames.cancel(rebuild);
    rebuild = undefined;
  };
  return {
    moved(next) {
      zoom = next;
      if (rebuild !== undefined) return;
      if (!built) {
        target.add();
        built = true;
        peak = zoom;
      } else if (zoom < Math.min(FULL_RESOLUTION_ABOVE, peak / 2)) {
        // One frame without the layer, so the next one builds a new layer at this zoom.
        target.remove();
        built = false;
        rebuild = frames.request(() => {
          rebuild = undefined;
          target.add();
          built = true;
          peak = zoom;
        });
      } else {
        peak = Math.max(peak, zoom);
      }
    },
    rested() {
      dropRebuild();
      if (built) target.remove();
      built = false;
    },
  };
}
