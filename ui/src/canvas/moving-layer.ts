import { displayFrames, type FrameClock } from '../lib/settle';

/**
 * While the view moves far out, the map is one composited layer that the compositor shifts and
 * scales instead of repainting every card each frame.
 *
 * A browser keeps such a layer at the resolution it was built at while it is scaled down, and
 * builds it at no less than the screen's own resolution when the scale is a quarter or more.
 * There it would hold up to sixteen times the pixels shown, more than its tile memory takes,
 * and draw the whole view again and again; so from a quarter up the moving view is repainted
 * at its own resolution instead. Below, the layer is built anew each time the zoom has halved
 * since it was built or last zoomed in, which keeps its pixels within four times those shown.
 */
const LAYERED_BELOW = 0.25;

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
  return {
    moved(next) {
      zoom = next;
      if (rebuild !== undefined) return;
      if (zoom >= LAYERED_BELOW) {
        if (built) target.remove();
        built = false;
      } else if (!built) {
        target.add();
        built = true;
        peak = zoom;
      } else if (zoom < peak / 2) {
        // One frame without the layer, so the next one builds a new layer at this zoom.
        target.remove();
        built = false;
        rebuild = frames.request(() => {
          rebuild = undefined;
          if (zoom >= LAYERED_BELOW) return;
          target.add();
          built = true;
          peak = zoom;
        });
      } else {
        peak = Math.max(peak, zoom);
      }
    },
    rested() {
      if (rebuild !== undefined) frames.cancel(rebuild);
      rebuild = undefined;
      if (built) target.remove();
      built = false;
    },
  };
}
