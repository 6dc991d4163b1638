import { describe, expect, it } from 'vitest';
import { SHEET_TOP_ZOOM } from './card-sheet';
import { sheetLevel } from './sheet-level';

describe('sheet level', () => {
  it.each([
    [0.015, SHEET_TOP_ZOOM / 4],
    [0.03, SHEET_TOP_ZOOM / 4],
    [0.031, SHEET_TOP_ZOOM / 2],
    [0.049, SHEET_TOP_ZOOM / 2],
    [0.06, SHEET_TOP_ZOOM / 2],
    [0.07, SHEET_TOP_ZOOM],
    [0.12, SHEET_TOP_ZOOM],
    [0.5, SHEET_TOP_ZOOM],
  ])('draws the sheet at zoom %s for %s', (zoom, level) => {
    expect(sheetLevel(zoom)).toBe(level);
  });
});
