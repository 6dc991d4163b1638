import { displayFrames, type FrameClock } from '../lib/settle';

/**
 * Far out, the map is one composited layer that the compositor shifts and scales instead of
 * repainting every card each frame.
 *
 * A browser keeps such a layer at the resolution it was built at while it is scaled down, and
 * builds it at no less than the screen's own resolution when the scale is a quarter or more.
 * There it would hold up to sixteen times the pixels shown, more than its tile memory takes,
 * and draw the whole view again and again; so from a quarter up the moving view is repainted
 * at its own resolution instead. Below, the layer is built anew each time the zoom has halved
 * since it was built or last zoomed in, which keeps its pixels within four times those shown.
 *
 * Building the layer draws every card in and around the view, so it stays while the view is
 * still: the next move starts without that cost. At rest it is built anew only when the view
 * has zoomed in past the zoom it was built at, where its pixels would look coarse.
 */
const LAYERED_BELOW = 0.25;

export interface LayerTarget {
  add(): void;
  remove(): void;
}

export interface MovingLayer {
  /** Notes a view change at this zoom. */
  moved(zoom: number): void;
  /** The view is still at this zoom: the map must look sharp. */
  rested(zoom: number): void;
  /** Drops the layer for good. */
  stop(): void;
}

export function createMovingLayer(
  target: LayerTarget,
  frames: FrameClock = displayFrames,
): MovingLayer {
  let built = false;
  /** The zoom the layer was built at. */
  let base = 0;
  /** The closest zoom since it was built. */
  let peak = 0;
  let zoom = 0;
  let rebuild: number | undefined;

  function build() {
    target.add();
    built = true;
    base = zoom;
    peak = zoom;
  }
  function drop() {
    if (built) target.remove();
    built = false;
  }
  // One frame without the layer, so that the next one builds a new layer at the zoom by then.
  function buildAgain() {
    drop();
    rebuild = frames.request(() => {
      rebuild = undefined;
      if (zoom < LAYERED_BELOW) build();
    });
  }
  function follow(next: number, sharp: boolean) {
    zoom = next;
    if (rebuild !== undefined) return;
    if (zoom >= LAYERED_BELOW) drop();
    else if (!built) build();
    else if (zoom < peak / 2 || (sharp && zoom > base)) buildAgain();
    else peak = Math.max(peak, zoom);
  }

  return {
    moved: (next) => follow(next, false),
    rested: (next) => follow(next, true),
    stop() {
      if (rebuild !== undefined) frames.cancel(rebuild);
      rebuild = undefined;
      drop();
    },
  };
}
