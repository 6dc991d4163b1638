import { describe, expect, it } from 'vitest';
import {
  coverFromTop,
  createTileSceneKeeper,
  drawsItself,
  SHEET_MAX_PIXELS,
  SHEET_TOP_ZOOM,
  sheetScale,
  sheetScene,
  sheetGrid,
  TILE_PIXELS,
  tileScenes,
} from './card-sheet';
import { CARD_HEIGHT, CARD_WIDTH } from './layout';
import type { CanvasNode, ScreenNode } from './nodes';

const capture = { id: 'c' };

function card(id: string, x: number, y: number, extra: Record<string, unknown> = {}): ScreenNode {
  const { dragging, ...data } = extra;
  return {
    id,
    type: 'screen',
    position: { x, y },
    dragging: dragging as boolean | undefined,
    data: { selected: false, changed: false, dimmed: false, capture, ...data },
  } as unknown as ScreenNode;
}

describe('card sheet', () => {
  it.each([
    ['a plain captured card', {}, false],
    ['a selected card', { selected: true }, true],
    ['a changed card', { changed: true }, true],
    ['a card without a capture', { capture: null }, true],
    ['a card being dragged', { dragging: true }, true],
  ])('leaves %s to draw itself: %s', (_name, extra, itself) => {
    expect(drawsItself(card('a', 0, 0, extra))).toBe(itself);
  });

  it('draws the other cards, over bounds that ignore the card being dragged', () => {
    const region = { id: 'region:A', type: 'region', position: { x: -500, y: -500 } };
    const nodes = [
      region,
      card('plain', 0, 0, { dimmed: true }),
      card('selected', 1000, 0, { selected: true }),
      card('dragged', 5000, 5000, { dragging: true }),
    ] as CanvasNode[];
    const scene = sheetScene(nodes, 1);
    expect(scene.shapes).toEqual([
      { id: 'plain', x: 0, y: 0, width: CARD_WIDTH, height: CARD_HEIGHT, dimmed: true },
    ]);
    expect(scene.bounds).toEqual({ x: 0, y: 0, width: 1000 + CARD_WIDTH, height: CARD_HEIGHT });
  });

  it('is drawn as fine as its band needs, within its pixel budget and the longest side', () => {
    expect(sheetScale({ x: 0, y: 0, width: 10_000, height: 5_000 }, 1)).toBe(SHEET_TOP_ZOOM);
    const large = { x: 0, y: 0, width: 100_000, height: 60_000 };
    for (const ratio of [1, 2]) {
      const scale = sheetScale(large, ratio);
      const pixels = large.width * large.height * (scale * ratio) ** 2;
      expect(pixels).toBeCloseTo(SHEET_MAX_PIXELS, -3);
    }
    const long = sheetScale({ x: 0, y: 0, width: 1_000_000, height: 1_000 }, 1);
    expect(1_000_000 * long).toBeCloseTo(16_384);
  });

  it('is cut into tiles that cover its bounds exactly', () => {
    const bounds = { x: -300, y: 40, width: 9_000, height: 5_000 };
    const scale = 0.1;
    const { tiles } = sheetGrid(bounds, scale, 2);
    const side = TILE_PIXELS / (scale * 2);
    expect(tiles).toHaveLength(Math.ceil(9_000 / side) * Math.ceil(5_000 / side));
    expect(tiles[0]).toEqual({ x: -300, y: 40, width: side, height: side });
    const area = tiles.reduce((sum, tile) => sum + tile.width * tile.height, 0);
    expect(area).toBeCloseTo(bounds.width * bounds.height);
    const last = tiles.at(-1)!;
    expect(last.x + last.width).toBeCloseTo(bounds.x + bounds.width);
    expect(last.y + last.height).toBeCloseTo(bounds.y + bounds.height);
  });

  it('gives a tile the cards whose frame ring reaches into it', () => {
    const scene = sheetScene(
      [card('inside', 0, 0), card('ring', 1005, 0), card('beyond', 1100, 0)],
      1,
    );
    // Tiles 1,000 units wide: the first holds its own card and the ring of its neighbour.
    const [tile, next] = tileScenes(scene, sheetGrid(scene.bounds, 0.512, 1));
    expect(tile.bounds).toMatchObject({ x: 0, y: 0, width: 1000 });
    expect(tile.shapes.map((shape) => shape.id)).toEqual(['inside', 'ring']);
    expect(next.shapes.map((shape) => shape.id)).toEqual(['ring', 'beyond']);
  });

  it('keeps the scene of every tile that draws as before, and renews the tile of a change', () => {
    const cut = (extra: Record<string, unknown>) => {
      const scene = sheetScene([card('a', 0, 0), card('b', 1100, 0, extra)], 1);
      return tileScenes(scene, sheetGrid(scene.bounds, 0.512, 1));
    };
    const keep = createTileSceneKeeper();
    const first = keep(cut({}));
    const same = keep(cut({}));
    expect(same.map((tile, index) => tile === first[index])).toEqual([true, true]);
    const dimmed = keep(cut({ dimmed: true }));
    expect(dimmed.map((tile, index) => tile === first[index])).toEqual([true, false]);
    // A selected card leaves the sheet: its tile draws one card fewer.
    const selected = keep(cut({ selected: true }));
    expect(selected.map((tile, index) => tile === dimmed[index])).toEqual([true, false]);
    expect(selected[1].shapes).toEqual([]);
  });

  it('fills a card from the image top, cropping the sides or the bottom', () => {
    const box = { width: CARD_WIDTH, height: CARD_HEIGHT };
    // A tall capture loses its bottom.
    const tall = coverFromTop({ width: 56, height: 200 }, box);
    expect(tall).toMatchObject({ x: 0, y: 0, width: 56 });
    expect(tall.height).toBeCloseTo((56 * CARD_HEIGHT) / CARD_WIDTH);
    // A wide capture loses both sides evenly.
    const wide = coverFromTop({ width: 100, height: 100 }, box);
    expect(wide.height).toBe(100);
    expect(wide.x).toBeCloseTo((100 - (100 * CARD_WIDTH) / CARD_HEIGHT) / 2);
  });
});
