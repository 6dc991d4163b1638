import { describe, expect, it } from 'vitest';
import { createThumbnailHub } from './thumbnail-hub';

/** Images whose decoding the test finishes by hand. */
function fakeImages() {
  const pending: Array<{ image: HTMLImageElement; finish: (ok: boolean) => void }> = [];
  const create = () => {
    const image = { src: '' } as HTMLImageElement & { decode: () => Promise<void> };
    image.decode = () =>
      new Promise<void>((resolve, reject) =>
        pending.push({ image, finish: (ok) => (ok ? resolve() : reject(new Error('bad'))) }),
      );
    return image;
  };
  return { create, pending };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('thumbnail hub', () => {
  it('hands out a picture once decoded, keeps the former one until then, and drops stale ones', async () => {
    const images = fakeImages();
    const hub = createThumbnailHub(images.create);
    const told: string[][] = [];
    hub.subscribe((ids) => told.push([...ids]));

    hub.set('a', 'blob:1');
    expect(hub.image('a')).toBeNull();
    images.pending[0].finish(true);
    await settle();
    expect(hub.image('a')?.src).toBe('blob:1');

    // A newer address replaces a decode still under way; the old picture stays meanwhile.
    hub.set('a', 'blob:2');
    hub.set('a', 'blob:3');
    images.pending[1].finish(true);
    await settle();
    expect(hub.image('a')?.src).toBe('blob:1');
    images.pending[2].finish(true);
    await settle();
    expect(hub.image('a')?.src).toBe('blob:3');

    hub.set('a', null);
    expect(hub.image('a')).toBeNull();
    expect(told).toEqual([['a'], ['a'], ['a']]);
  });

  it('ignores a picture that fails to decode, and a repeated address', async () => {
    const images = fakeImages();
    const hub = createThumbnailHub(images.create);
    hub.set('a', 'blob:1');
    hub.set('a', 'blob:1');
    expect(images.pending).toHaveLength(1);
    images.pending[0].finish(false);
    await settle();
    expect(hub.image('a')).toBeNull();
  });
});
