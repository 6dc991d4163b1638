import { describe, expect, it } from 'vitest';
import { createImageCache, NO_LONGER_VISIBLE, type LoadedImage } from './image-cache';

/** A loader whose loads finish when the test says so. */
function controlledLoader() {
  const loads: Array<{
    key: string;
    signal: AbortSignal;
    finish(cost?: number): void;
    fail(error: Error): void;
  }> = [];
  let serial = 0;
  const load = (key: string, signal: AbortSignal) =>
    new Promise<LoadedImage>((resolve, reject) => {
      const url = `blob:${key}#${(serial += 1)}`;
      loads.push({
        key,
        signal,
        finish: (cost = 1_000) => resolve({ url, cost }),
        fail: reject,
      });
    });
  return { load, loads };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
/** Lets finished loads report and the background's turn, a task later, run. */
const settle = async () => {
  await tick();
  await tick();
};

function setup(options: { limit?: number; idleLimit?: number } = {}) {
  const loader = controlledLoader();
  const revoked: string[] = [];
  const cache = createImageCache({
    load: loader.load,
    revoke: (url) => revoked.push(url),
    ...options,
  });
  return { cache, loads: loader.loads, revoked };
}

describe('image cache', () => {
  it('shares one download between holders and keeps the image while one holds it', async () => {
    const { cache, loads, revoked } = setup();
    const first = cache.retain('c1/image');
    const second = cache.retain('c1/image');
    expect(loads).toHaveLength(1);
    loads[0].finish();
    const [a, b] = await Promise.all([first.completion, second.completion]);
    expect(a).toBe(b);
    first.release();
    first.release(); // a second release gives back nothing more
    expect(cache.keys()).toEqual(['c1/image']);
    const third = cache.retain('c1/image');
    expect(await third.completion).toBe(a);
    expect(loads).toHaveLength(1);
    expect(revoked).toEqual([]);
  });

  it('runs at most four loads, skips queued entries nobody wants and aborts abandoned loads', async () => {
    const { cache, loads } = setup();
    const leases = ['a', 'b', 'c', 'd', 'e', 'f'].map((key) => cache.retain(key));
    expect(loads.map((load) => load.key)).toEqual(['a', 'b', 'c', 'd']);

    leases[4].release(); // 'e' is still queued: removed before it starts
    await expect(leases[4].completion).rejects.toThrow(NO_LONGER_VISIBLE);
    leases[0].release(); // 'a' is downloading: aborted
    expect(loads[0].signal.aborted).toBe(true);
    expect((loads[0].signal.reason as DOMException).name).toBe('AbortError');
    await expect(leases[0].completion).rejects.toThrow(NO_LONGER_VISIBLE);

    loads[0].fail(loads[0].signal.reason as Error);
    await settle();
    expect(loads.map((load) => load.key)).toEqual(['a', 'b', 'c', 'd', 'f']);
    expect(cache.keys()).toEqual(['b', 'c', 'd', 'f']);
  });

  it('revokes a result that arrives for an entry replaced meanwhile', async () => {
    const { cache, loads, revoked } = setup();
    const first = cache.retain('k');
    first.release();
    const again = cache.retain('k');
    // The first load ignored its abort and still delivered.
    loads[0].finish();
    await settle();
    expect(revoked).toEqual([expect.stringMatching(/^blob:k#1$/)]);
    loads[1].finish();
    expect(await again.completion).toBe('blob:k#2');
  });

  it('drops idle images least recently used first, by count and by bytes', async () => {
    const { cache, loads, revoked } = setup({ limit: 10_000 });
    const keys = Array.from({ length: 100 }, (_, i) => `img${i}`);
    for (const key of keys) {
      const lease = cache.retain(key);
      loads.at(-1)!.finish(10);
      await lease.completion;
      lease.release();
    }
    expect(revoked).toEqual([]);
    // Retaining the oldest idle image moves it to the recent end, so the 101st idle image
    // pushes out the next oldest instead.
    cache.retain('img0').release();
    const extra = cache.retain('img100');
    loads.at(-1)!.finish(10);
    await extra.completion;
    extra.release();
    expect(revoked).toEqual(['blob:img1#2']);
    expect(cache.keys()).toHaveLength(100);
    expect(cache.keys().slice(-2)).toEqual(['img0', 'img100']);

    // A large image that is held pushes the byte total over the budget: the oldest idle
    // images go until the total fits again, while the held one stays.
    const big = cache.retain('big');
    loads.at(-1)!.finish(9_500);
    await big.completion;
    expect(cache.keys()).toHaveLength(51);
    expect(cache.keys()[0]).toBe('img52');
    expect(cache.keys().at(-1)).toBe('big');
  });

  it('drops an image costing more than the budget as soon as it is idle', async () => {
    const { cache, loads, revoked } = setup();
    const lease = cache.retain('huge');
    loads[0].finish(4_000 * 8_000 * 4);
    const url = await lease.completion;
    expect(cache.keys()).toEqual(['huge']);
    lease.release();
    expect(cache.keys()).toEqual([]);
    expect(revoked).toEqual([url]);
  });

  it('leaves nothing behind after a failed load, so the next retain loads afresh', async () => {
    const { cache, loads } = setup();
    const lease = cache.retain('bad');
    loads[0].fail(new Error('Capture not found'));
    await expect(lease.completion).rejects.toThrow('Capture not found');
    expect(cache.keys()).toEqual([]);
    lease.release();
    cache.retain('bad');
    expect(loads).toHaveLength(2);
  });

  it('loads for views first: background loads wait until views have none running or waiting', async () => {
    const { cache, loads } = setup();
    const keys = () => loads.map((load) => load.key);
    const behind = ['m1', 'm2', 'm3', 'm4', 'm5', 'm6'].map((key) =>
      cache.retainInBackground(key, () => {}),
    );
    // A view asking in the same task goes first, and the background waits for its load.
    const first = cache.retain('v0');
    await settle();
    expect(keys()).toEqual(['v0']);
    loads[0].finish();
    await settle();
    expect(keys()).toEqual(['v0', 'm1', 'm2', 'm3', 'm4']);

    const views = ['v1', 'v2', 'm6'].map((key) => cache.retain(key));
    // A view that lets go of a waiting image leaves it to wait in the background again.
    cache.retain('m5').release();
    loads.slice(1, 4).forEach((load) => load.finish());
    await settle();
    // A view asking for an image that waits in the background takes it along to the front.
    expect(keys()).toEqual(['v0', 'm1', 'm2', 'm3', 'm4', 'v1', 'v2', 'm6']);
    loads[5].finish();
    await settle();
    expect(loads).toHaveLength(8);
    loads[6].finish();
    loads[7].finish();
    await settle();
    expect(keys().at(-1)).toBe('m5');
    [first, ...behind, ...views].forEach((lease) => lease.release());
  });

  it('counts background images against the budget: they go after the idle ones, and their holders hear of it', async () => {
    const { cache, loads, revoked } = setup({ limit: 4_000 });
    const dropped: string[] = [];
    const take = async (key: string, background: boolean) => {
      const lease = background
        ? cache.retainInBackground(key, () => dropped.push(key))
        : cache.retain(key);
      await settle();
      loads.at(-1)!.finish(1_000);
      await lease.completion;
      return lease;
    };
    const old = await take('old', true);
    (await take('idle', false)).release();
    const shared = await take('shared', true);
    const view = cache.retain('shared'); // a view shows it too, which protects it
    await take('new', true);
    await take('held', false);
    // Over the budget by one image: the idle one goes first.
    expect(revoked).toEqual(['blob:idle#2']);
    expect(dropped).toEqual([]);
    // Then the least recently used image that only the background holds.
    await take('more', false);
    expect(dropped).toEqual(['old']);
    expect(revoked).toEqual(['blob:idle#2', 'blob:old#1']);
    expect(cache.keys()).toEqual(['shared', 'new', 'held', 'more']);
    // A spent lease gives nothing back, and a released background lease hears nothing more.
    old.release();
    shared.release();
    view.release();
    await take('last', false);
    expect(cache.keys()).toEqual(['new', 'held', 'more', 'last']);
    expect(dropped).toEqual(['old']);
  });
});
