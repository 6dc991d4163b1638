import type { ViewportStore } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { createCardViewHub, NEAR_REPORT_MS } from './card-view';

function setup() {
  const viewport = createStore(() => ({ transform: [0, 0, 1], width: 1000, height: 800 }));
  const hub = createCardViewHub(
    viewport as never as Parameters<typeof createCardViewHub>[0],
    () => 1,
    () => Date.now(),
  );
  const stop = hub.start();
  const panTo = (x: number) =>
    viewport.setState({ transform: [x, 0, 1] } as Partial<ViewportStore> as never);
  return { hub, stop, panTo };
}

describe('card view hub', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('reports near-view flips at once, then at most once per interval with the final answer', () => {
    const { hub, stop, panTo } = setup();
    const notify = vi.fn();
    const card = hub.watch(500, 100, notify);
    expect(card.near).toBe(true);

    panTo(-2000);
    expect(card.near).toBe(false);
    expect(notify).toHaveBeenCalledTimes(1);

    // Back and away again inside one interval: nothing reported until the interval ends.
    panTo(0);
    panTo(-3000);
    panTo(0);
    expect(notify).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    expect(card.near).toBe(true);
    expect(notify).toHaveBeenCalledTimes(2);

    // Stopped watchers and a stopped hub hear nothing more.
    card.stop();
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    panTo(-2000);
    expect(notify).toHaveBeenCalledTimes(2);
    const other = vi.fn();
    hub.watch(500, 100, other);
    stop();
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    panTo(-4000);
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    expect(other).not.toHaveBeenCalled();
  });
});
