import { describe, expect, it } from 'vitest';
import { createImageCache, type LoadedImage } from '../images/image-cache';
import { createThumbnailHub } from './thumbnail-hub';
import { planSheets } from './thumbnail-sheets';

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
/** Lets finished loads report and the background's turn, a task later, run. */
const settle = async () => {
  await tick();
  await tick();
};

/** The real image cache over a loader the test finishes by hand, and images that decode at once. */
function setup(limit?: number) {
  const loads: Array<{ key: string; finish(cost?: number): void }> = [];
  const cache = createImageCache({
    load: (key) =>
      new Promise<LoadedImage>((resolve) =>
        loads.push({ key, finish: (cost = 1_000) => resolve({ url: `blob:${key}`, cost }) }),
      ),
    revoke: () => {},
    limit,
  });
  const image = () => ({ src: '', decode: () => Promise.resolve() }) as unknown as HTMLImageElement;
  const hub = createThumbnailHub(cache, image);
  const told: string[] = [];
  hub.subscribe((ids) => told.push(...ids));
  return { cache, hub, loads, told };
}

describe('thumbnail hub', () => {
  it('loads the sheets in view first, hands out each card its cell once decoded, and tells its cards', async () => {
    const { hub, loads, told } = setup();
    const sheets = planSheets(
      [],
      Array.from({ length: 200 }, (_, i) => `c${i}`),
    );
    hub.setCards(
      new Map([
        ['card-a', 'c0'],
        ['card-b', 'c130'],
      ]),
    );
    hub.setSheets(sheets, new Set([sheets[1].key]));
    await settle();
    // The sheet in view goes ahead of the one held in the background.
    expect(loads.map((load) => load.key)).toEqual([sheets[1].key]);
    expect(hub.picture('card-b')).toBeNull();
    loads[0].finish();
    await settle();
    expect(told).toEqual(['card-b']);
    expect(hub.picture('card-b')).toMatchObject({ x: 2 * 56, y: 0, width: 56, height: 121 });
    expect(loads.map((load) => load.key)).toEqual([sheets[1].key, sheets[0].key]);
    loads[1].finish();
    await settle();
    expect(hub.picture('card-a')).toMatchObject({ x: 0, y: 0 });

    // Out of view, a sheet keeps its picture; a card shown elsewhere hears of it.
    hub.setSheets(sheets, new Set());
    hub.setCards(
      new Map([
        ['card-a', 'c0'],
        ['card-b', 'c5'],
      ]),
    );
    expect(told).toEqual(['card-b', 'card-a', 'card-b']);
    expect(hub.picture('card-b')).toMatchObject({ x: 5 * 56, y: 0 });
    expect(loads).toHaveLength(2);

    // A sheet no longer planned is let go, and its cards hear of it.
    hub.setSheets(sheets.slice(1), new Set());
    expect(hub.picture('card-a')).toBeNull();
    expect(told.slice(-2)).toEqual(['card-a', 'card-b']);
  });

  it('gives up a background sheet that the budget takes back until it comes into view again', async () => {
    const { cache, hub, loads, told } = setup(1_500);
    const sheets = planSheets([], ['c0']);
    hub.setCards(new Map([['card', 'c0']]));
    hub.setSheets(sheets, new Set());
    await settle();
    loads[0].finish();
    await settle();
    expect(hub.picture('card')).not.toBeNull();

    // A view's image takes the budget: the background sheet goes, and stays gone.
    const view = cache.retain('view-image');
    loads[1].finish();
    await view.completion;
    expect(hub.picture('card')).toBeNull();
    expect(told).toEqual(['card', 'card']);
    hub.setSheets(sheets, new Set());
    expect(loads).toHaveLength(2);
    hub.setSheets(sheets, new Set([sheets[0].key]));
    expect(loads.map((load) => load.key)).toEqual([sheets[0].key, 'view-image', sheets[0].key]);
  });
});
