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
  let moves = 0;
  let frame: number | undefined;
  const quiet = createDebounce(() => {
    const seen = moves;
    frame = frames.request(() => {
      frame = undefined;
      if (moves === seen) settled();
    });
  }, ms);
  return {
    moved() {
      moves += 1;
      quiet.poke();
    },
    cancel() {
      quiet.cancel();
      if (frame !== undefined) frames.cancel(frame);
      frame = undefined;
    },
  };
}
