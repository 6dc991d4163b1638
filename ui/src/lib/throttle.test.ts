import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBatchedDelivery, createThrottle } from './throttle';

describe('batched delivery', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('runs a lone callback at once and a stream in one batch per interval, in order', () => {
    const deliver = createBatchedDelivery(100, () => Date.now());
    const ran: string[] = [];
    deliver(() => ran.push('a'));
    expect(ran).toEqual(['a']);

    vi.advanceTimersByTime(30);
    deliver(() => ran.push('b'));
    vi.advanceTimersByTime(30);
    deliver(() => ran.push('c'));
    expect(ran).toEqual(['a']);
    vi.advanceTimersByTime(40);
    expect(ran).toEqual(['a', 'b', 'c']);

    // A callback inside the next interval waits for it; one after a quiet interval does not.
    deliver(() => ran.push('d'));
    expect(ran).toEqual(['a', 'b', 'c']);
    vi.advanceTimersByTime(100);
    expect(ran).toEqual(['a', 'b', 'c', 'd']);
    vi.advanceTimersByTime(500);
    deliver(() => ran.push('e'));
    expect(ran).toEqual(['a', 'b', 'c', 'd', 'e']);
  });

  it('drops a waiting run when cancelled', () => {
    const run = vi.fn();
    const throttle = createThrottle(run, 100, () => Date.now());
    throttle.request();
    throttle.request();
    throttle.cancel();
    vi.advanceTimersByTime(200);
    expect(run).toHaveBeenCalledTimes(1);
  });
});
