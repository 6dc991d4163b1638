import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTilePicture, TILE_PICTURE_MS } from './tile-picture';

function setup() {
  const blobs: ((blob: Blob | null) => void)[] = [];
  const surface = { toBlob: (callback: BlobCallback) => blobs.push(callback) };
  const decodes = new Map<string, { resolve(): void; reject(): void }>();
  const live = new Set<string>();
  let made = 0;
  const shown: string[] = [];
  const picture = createTilePicture(
    surface as never as HTMLCanvasElement,
    (url) => shown.push(url),
    {
      createUrl: () => {
        const url = `blob:${++made}`;
        live.add(url);
        return url;
      },
      revokeUrl: (url) => {
        if (!live.delete(url)) throw new Error(`${url} revoked twice`);
      },
      decode: (url) =>
        new Promise<void>((resolve, reject) => decodes.set(url, { resolve, reject })),
      now: () => Date.now(),
    },
  );
  return { blobs, decodes, live, shown, picture };
}

describe('tile picture', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
  afterEach(() => vi.useRealTimers());

  it('pictures at once, then at most once per interval, and shows the latest decoded', async () => {
    const { blobs, decodes, live, shown, picture } = setup();
    picture.drawn();
    picture.drawn();
    picture.drawn();
    expect(blobs).toHaveLength(1);
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    expect(blobs).toHaveLength(2);

    // The later picture's blob and decode finish first: the earlier one is dropped and revoked.
    blobs[1](new Blob(['b']));
    blobs[0](new Blob(['a']));
    expect([...live]).toEqual(['blob:1']);
    decodes.get('blob:1')!.resolve();
    await vi.waitFor(() => expect(shown).toEqual(['blob:1']));

    // A new picture replaces the shown one, which is then revoked; a failed decode keeps it.
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    picture.drawn();
    blobs[2](new Blob(['c']));
    decodes.get('blob:2')!.resolve();
    await vi.waitFor(() => expect(shown).toEqual(['blob:1', 'blob:2']));
    expect([...live]).toEqual(['blob:2']);
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    picture.drawn();
    blobs[3](new Blob(['d']));
    decodes.get('blob:3')!.reject();
    await vi.waitFor(() => expect([...live]).toEqual(['blob:2']));
    expect(shown).toEqual(['blob:1', 'blob:2']);
  });

  it('shows nothing and holds no address once stopped', async () => {
    const { blobs, decodes, live, shown, picture } = setup();
    picture.drawn();
    blobs[0](new Blob(['a']));
    picture.drawn();
    picture.stop();
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    expect(blobs).toHaveLength(1);
    decodes.get('blob:1')!.resolve();
    await vi.waitFor(() => expect(live.size).toBe(0));
    expect(shown).toEqual([]);
  });
});
