import { describe, expect, it } from 'vitest';
import { byNearness, cellBox, planSheets, SHEET_CELLS, sheetAreas } from './thumbnail-sheets';

const ids = (from: number, count: number) =>
  Array.from({ length: count }, (_, i) => `c${from + i}`);

describe('thumbnail sheets', () => {
  it('fills sheets in the order wanted, keeps them while a card shows one of their captures, and answers the same plan when nothing changed', () => {
    const first = planSheets([], ids(0, 300));
    expect(first.map((sheet) => sheet.captureIds.length)).toEqual([SHEET_CELLS, SHEET_CELLS, 44]);
    expect(first[0].captureIds[0]).toBe('c0');
    expect(first[0].key).toBe(
      `sheet?width=56&height=121&ids=${encodeURIComponent(first[0].captureIds.join(','))}`,
    );
    expect(planSheets(first, [...ids(0, 300)].reverse())).toBe(first);

    // A new capture of one card: its old sheet stays for the others, the new one comes alone.
    const recaptured = planSheets(first, [...ids(0, 299), 'c999']);
    expect(recaptured.slice(0, 3)).toEqual(first);
    expect(recaptured[3].captureIds).toEqual(['c999']);

    // Every capture of the last sheet gone: the sheet goes.
    const fewer = planSheets(recaptured, [...ids(0, 256), 'c999']);
    expect(fewer.map((sheet) => sheet.captureIds[0])).toEqual(['c0', 'c128', 'c999']);
  });

  it('places cells sixteen to a row, orders captures by nearness and bounds each sheet', () => {
    expect(cellBox(17)).toEqual({ x: 56, y: 121, width: 56, height: 121 });
    // Square by square from the view's, neighbours together and in reading order.
    const cards = [
      { captureId: 'far', x: 9000, y: 0 },
      { captureId: 'next square', x: 4200, y: 100 },
      { captureId: 'below', x: 300, y: 640 },
      { captureId: 'first', x: 0, y: 0 },
      { captureId: 'beside', x: 300, y: 0 },
    ];
    expect(byNearness(cards, { x: 118, y: 255 })).toEqual([
      'first',
      'beside',
      'below',
      'next square',
      'far',
    ]);
    const [sheet] = planSheets([], ['first', 'far']);
    expect(sheetAreas([sheet], cards)).toEqual(
      new Map([[sheet.key, { x: 0, y: 0, width: 9236, height: 511 }]]),
    );
  });
});
