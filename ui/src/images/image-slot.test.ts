import { describe, expect, it } from 'vitest';
import { createImageCache, type LoadedImage } from './image-cache';
import { createImageSlot, imageKey } from './image-slot';

function setup() {
  const pending = new Map<string, { resolve(image: LoadedImage): void; reject(e: Error): void }>();
  const revoked: string[] = [];
  const cache = createImageCache({
    load: (key) =>
      new Promise((resolve, reject) => {
        pending.set(key, { resolve, reject });
      }),
    revoke: (url) => revoked.push(url),
  });
  const finish = async (key: string) => {
    pending.get(key)!.resolve({ url: `blob:${key}`, cost: 10 });
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  const fail = async (key: string, message: string) => {
    pending.get(key)!.reject(new Error(message));
    await new Promise((resolve) => setTimeout(resolve, 0));
  };
  return { cache, slot: createImageSlot(cache), pending, finish, fail, revoked };
}

describe('capture image key', () => {
  it.each([
    [null, {}, null, null],
    ['c1', {}, 'c1/image', 'c1/image'],
    ['c1', { thumbnail: true }, 'c1/thumbnail?width=300', 'c1/image'],
    ['c1', { thumbnail: true, width: 56 }, 'c1/thumbnail?width=56', 'c1/image'],
    ['c1', { difference: true, thumbnail: true }, 'c1/diff', 'c1/diff'],
    ['../x', {}, '..%2Fx/image', '..%2Fx/image'],
    ['a?b#c', { thumbnail: true }, 'a%3Fb%23c/thumbnail?width=300', 'a%3Fb%23c/image'],
    ['..', { difference: true }, '../diff', '../diff'],
  ])('for %s %o is %s with identity %s', (id, options, key, identity) => {
    expect(imageKey(id, options)).toEqual({ key, identity });
  });
});

describe('capture image slot', () => {
  it('holds a lease only while visible', async () => {
    const { cache, slot, finish } = setup();
    slot.update('c1/image', 'c1/image', false);
    expect(cache.keys()).toEqual([]);
    slot.update('c1/image', 'c1/image', true);
    await finish('c1/image');
    expect(slot.getSnapshot()).toEqual({ url: 'blob:c1/image', error: null });

    slot.update('c1/image', 'c1/image', false);
    expect(slot.getSnapshot().url).toBeNull();
    // Idle now: a second holder finds it without loading again.
    const again = cache.retain('c1/image');
    expect(await again.completion).toBe('blob:c1/image');
  });

  it('keeps the smaller thumbnail until the larger arrives, then gives it back', async () => {
    const { cache, slot, finish, fail, revoked } = setup();
    slot.update('c1/thumbnail?width=56', 'c1/image', true);
    await finish('c1/thumbnail?width=56');
    slot.update('c1/thumbnail?width=300', 'c1/image', true);
    expect(slot.getSnapshot().url).toBe('blob:c1/thumbnail?width=56');
    await finish('c1/thumbnail?width=300');
    expect(slot.getSnapshot().url).toBe('blob:c1/thumbnail?width=300');

    // A failing larger size leaves the shown one on screen with the error as its tooltip.
    slot.update('c1/thumbnail?width=600', 'c1/image', true);
    await fail('c1/thumbnail?width=600', 'Capture image missing');
    expect(slot.getSnapshot()).toEqual({
      url: 'blob:c1/thumbnail?width=300',
      error: 'Capture image missing',
    });
    slot.dispose();
    expect(revoked).toEqual([]);
    // Every lease went back: both loaded sizes are idle and can be evicted.
    expect(cache.keys().sort()).toEqual(['c1/thumbnail?width=300', 'c1/thumbnail?width=56']);
  });

  it('drops the image when the identity changes and abandons a load nobody shows', async () => {
    const { slot, finish, pending } = setup();
    slot.update('c1/image', 'c1/image', true);
    await finish('c1/image');
    slot.update('c2/image', 'c2/image', true);
    expect(slot.getSnapshot().url).toBeNull();
    slot.update('c3/image', 'c3/image', true);
    expect(pending.has('c3/image')).toBe(true);
    await finish('c2/image'); // arrives late for a pass that is no longer current
    expect(slot.getSnapshot().url).toBeNull();
  });

  it('shows a failure, and a retry pass loads afresh', async () => {
    const { slot, fail, finish, pending } = setup();
    slot.update('c1/image', 'c1/image', true);
    await fail('c1/image', 'The request failed. Try again.');
    expect(slot.getSnapshot()).toEqual({ url: null, error: 'The request failed. Try again.' });
    pending.clear();
    slot.update('c1/image', 'c1/image', true);
    expect(slot.getSnapshot().error).toBeNull();
    await finish('c1/image');
    expect(slot.getSnapshot().url).toBe('blob:c1/image');
  });

  it('shows an arrival when it is delivered, if its pass is still current then', async () => {
    const { cache, finish } = setup();
    const outcomes: (() => void)[] = [];
    const slot = createImageSlot(cache, { deliver: (outcome) => outcomes.push(outcome) });
    slot.update('c1/image', 'c1/image', true);
    await finish('c1/image');
    expect(slot.getSnapshot().url).toBeNull();
    outcomes.shift()!();
    expect(slot.getSnapshot().url).toBe('blob:c1/image');

    // Scrolled away between arrival and delivery: nothing shown, and the image stays in the
    // cache for the next view that wants it.
    slot.update('c2/image', 'c2/image', true);
    await finish('c2/image');
    slot.update('c2/image', 'c2/image', false);
    outcomes.shift()!();
    expect(slot.getSnapshot().url).toBeNull();
    expect(cache.peek('c2/image')).toBe('blob:c2/image');
  });

  it('starts on an image the cache already has, in its first frame and without a redraw', async () => {
    const { cache, slot, finish } = setup();
    slot.update('c1/image', 'c1/image', true);
    await finish('c1/image');

    const hidden = createImageSlot(cache, { first: { key: 'c1/image', visible: false } });
    expect(hidden.getSnapshot().url).toBeNull();
    const coming = createImageSlot(cache, { first: { key: 'c1/image', visible: true } });
    expect(coming.getSnapshot().url).toBe('blob:c1/image');
    let redraws = 0;
    coming.subscribe(() => (redraws += 1));
    coming.update('c1/image', 'c1/image', true);
    expect(redraws).toBe(0);

    // It holds its own lease: the first view letting go leaves the image with the second.
    slot.dispose();
    coming.update('c1/image', 'c1/image', false);
    expect(coming.getSnapshot().url).toBeNull();
    expect(cache.peek('c1/image')).toBe('blob:c1/image');
  });
});
