import { createDebounce } from './throttle';

export interface Settle {
  /** Notes a move, which puts the settling off. */
  moved(): void;
  /** Drops a settling that is waiting. */
  cancel(): void;
}

export interface FrameClock {
  request(callback: () => void): number;
  cancel(handle: number): void;
}

export const displayFrames: FrameClock = {
  request: (callback) => requestAnimationFrame(callback),
  cancel: (handle) => cancelAnimationFrame(handle),
};

/**
 * Calls `settled` once `ms` have passed without a move and the display frame after that has
 * brought none either. While one frame takes longer than `ms` to draw, the input that follows
 * it waits, so the timer alone would take a slow frame for a still view.
 */
export function createSettle(settled: () => void, ms: number, frames = displayFrames): Settle {
  let frame: number | undefined;
  const dropFrame = () => {
    if (frame !== undefined) frames.cancel(frame);
    frame = undefined;
  };
  const quiet = createDebounce(() => {
    frame = frames.request(() => {
      frame = undefined;
      settled();
    });
  }, ms);
  return {
    moved() {
      dropFrame();
      quiet.poke();
    },
    cancel() {
      quiet.cancel();
      dropFrame();
    },
  };
}
