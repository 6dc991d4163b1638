import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSettle, type FrameClock } from './settle';

/** A display whose frames come only when the test draws one. */
function manualFrames() {
  const waiting = new Map<number, () => void>();
  let next = 1;
  const clock: FrameClock = {
    request(callback) {
      waiting.set(next, callback);
      return next++;
    },
    cancel: (handle) => waiting.delete(handle),
  };
  const draw = () => {
    const callbacks = [...waiting.values()];
    waiting.clear();
    for (const callback of callbacks) callback();
  };
  return { clock, draw, pending: () => waiting.size };
}

function setup() {
  const settled = vi.fn();
  const frames = manualFrames();
  const settle = createSettle(settled, 150, frames.clock);
  return { settled, frames, settle };
}

describe('settle', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('settles after the quiet time and a frame without a move, restarted by every move', () => {
    const { settled, frames, settle } = setup();

    settle.moved();
    vi.advanceTimersByTime(100);
    settle.moved();
    vi.advanceTimersByTime(100);
    frames.draw();
    expect(settled).not.toHaveBeenCalled();

    vi.advanceTimersByTime(50);
    expect(settled).not.toHaveBeenCalled();
    frames.draw();
    expect(settled).toHaveBeenCalledTimes(1);
  });

  it('takes a slow frame with a move behind it for motion, not for stillness', () => {
    const { settled, frames, settle } = setup();

    settle.moved();
    // The frame after this move takes 400 ms; the quiet timer runs out while it draws.
    vi.advanceTimersByTime(400);
    // The move that waited for that frame arrives before the frame's callbacks.
    settle.moved();
    frames.draw();
    expect(settled).not.toHaveBeenCalled();

    vi.advanceTimersByTime(150);
    frames.draw();
    expect(settled).toHaveBeenCalledTimes(1);
  });

  it('drops a waiting timer or frame when cancelled', () => {
    const { settled, frames, settle } = setup();
    settle.moved();
    settle.cancel();
    vi.advanceTimersByTime(500);
    expect(frames.pending()).toBe(0);

    settle.moved();
    vi.advanceTimersByTime(150);
    expect(frames.pending()).toBe(1);
    settle.cancel();
    expect(frames.pending()).toBe(0);
    expect(settled).not.toHaveBeenCalled();
  });
});
