import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTilePicture, TILE_PICTURE_MS } from './tile-picture';

function setup() {
  const encodes: ((blob: Blob | null) => void)[] = [];
  const surface = { dataset: { shapes: '0' } as Record<string, string> };
  const decodes = new Map<string, { resolve(): void; reject(): void }>();
  const live = new Set<string>();
  let made = 0;
  const shown: [string, string | undefined][] = [];
  const picture = createTilePicture(
    surface as never as HTMLCanvasElement,
    (url, marks) => shown.push([url, marks.shapes]),
    {
      encode: () => new Promise((resolve) => encodes.push(resolve)),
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
  /** Lets the encoding of the `index`th picture finish and its decode succeed or fail. */
  async function encoded(index: number) {
    await vi.waitFor(() => expect(encodes.length).toBeGreaterThan(index));
    encodes[index](new Blob([String(index)]));
    await vi.waitFor(() => expect(decodes.size).toBe(index + 1));
    return [...decodes.values()][index];
  }
  async function finish(index: number, decoded = true) {
    const decode = await encoded(index);
    if (decoded) decode.resolve();
    else decode.reject();
  }
  return { surface, encodes, live, shown, picture, encoded, finish };
}

describe('tile picture', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
  afterEach(() => vi.useRealTimers());

  it('pictures at once, then at most once per interval and one at a time', async () => {
    const { surface, encodes, live, shown, picture, finish } = setup();
    picture.drawn();
    picture.drawn();
    expect(encodes).toHaveLength(1);
    // Drawn again while the first picture is on its way: the first is still shown, and the
    // drawing is pictured after it, with the marks it then had.
    surface.dataset.shapes = '2';
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    expect(encodes).toHaveLength(1);
    await finish(0);
    await vi.waitFor(() => expect(shown).toEqual([['blob:1', '0']]));
    await vi.waitFor(() => expect(encodes).toHaveLength(2));
    await finish(1);
    await vi.waitFor(() =>
      expect(shown).toEqual([
        ['blob:1', '0'],
        ['blob:2', '2'],
      ]),
    );
    expect([...live]).toEqual(['blob:2']);
  });

  it('pictures a drawing with all its thumbnails without waiting for the interval', async () => {
    const { surface, encodes, shown, picture, finish } = setup();
    Object.assign(surface.dataset, { shapes: '2', thumbnails: '1' });
    picture.drawn();
    await finish(0);
    await vi.waitFor(() => expect(shown).toHaveLength(1));
    await vi.advanceTimersByTimeAsync(0);
    picture.drawn();
    expect(encodes).toHaveLength(1);
    // Complete while the interval runs: pictured at once.
    surface.dataset.thumbnails = '2';
    picture.drawn();
    expect(encodes).toHaveLength(2);
    // Drawn again once complete: the interval applies again.
    await finish(1);
    await vi.waitFor(() => expect(shown).toHaveLength(2));
    await vi.advanceTimersByTimeAsync(0);
    picture.drawn();
    expect(encodes).toHaveLength(2);
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    expect(encodes).toHaveLength(3);
  });

  it('keeps the shown picture when the next one cannot be decoded', async () => {
    const { live, shown, picture, finish } = setup();
    picture.drawn();
    await finish(0);
    await vi.waitFor(() => expect(shown).toHaveLength(1));
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    picture.drawn();
    await finish(1, false);
    await vi.waitFor(() => expect([...live]).toEqual(['blob:1']));
    expect(shown.map(([url]) => url)).toEqual(['blob:1']);
  });

  it('shows nothing and holds no address once stopped', async () => {
    const { encodes, live, shown, picture, encoded } = setup();
    picture.drawn();
    picture.drawn();
    const decode = await encoded(0);
    picture.stop();
    decode.resolve();
    vi.advanceTimersByTime(TILE_PICTURE_MS);
    await vi.waitFor(() => expect(live.size).toBe(0));
    expect(encodes).toHaveLength(1);
    expect(shown).toEqual([]);
  });
});
