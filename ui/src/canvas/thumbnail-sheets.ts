/*
 * The cards' smallest thumbnails come in sheets: one picture from the engine holding many
 * thumbnails side by side, so that a map of thousands of cards needs a few requests rather than
 * one per card. Each picture then also loads, decodes and is held once instead of once a card.
 */
import { enginePath } from '../engine/engine-path';
import { CARD_HEIGHT, CARD_WIDTH } from './layout';
import type { Box } from './view-cover';

/** A cell holds a card's 56-pixel thumbnail, cut to the card's shape. */
export const CELL_WIDTH = 56;
export const CELL_HEIGHT = Math.round((CELL_WIDTH * CARD_HEIGHT) / CARD_WIDTH);
/** Cells a row of the engine's sheet holds. */
export const SHEET_COLUMNS = 16;
/**
 * Thumbnails a sheet holds at most: small enough that the first sheets of a large map arrive
 * while the rest are still being made, large enough that a thousand cards need only a few.
 */
export const SHEET_CELLS = 128;

export interface Sheet {
  /** The image cache's key for the sheet's picture. */
  key: string;
  /** The captures in the sheet, in the order of its cells. */
  captureIds: readonly string[];
}

/** Where a sheet's picture holds the thumbnail of its `index`th capture. */
export function cellBox(index: number): Box {
  return {
    x: (index % SHEET_COLUMNS) * CELL_WIDTH,
    y: Math.floor(index / SHEET_COLUMNS) * CELL_HEIGHT,
    width: CELL_WIDTH,
    height: CELL_HEIGHT,
  };
}

function sheetOf(captureIds: readonly string[]): Sheet {
  const ids = captureIds.join(',');
  return {
    key: enginePath`sheet?width=${CELL_WIDTH}&height=${CELL_HEIGHT}&ids=${ids}`,
    captureIds,
  };
}

/**
 * The sheets for the captures the cards show, in the order they are wanted most. A sheet is
 * kept while a card still shows one of its captures, so that a new capture costs a sheet of its
 * own rather than new pictures for its neighbours; captures in no kept sheet go into new ones,
 * in order. Answers `previous` itself when nothing changes.
 */
export function planSheets(
  previous: readonly Sheet[],
  wanted: readonly string[],
): readonly Sheet[] {
  const shown = new Set(wanted);
  const kept = previous.filter((sheet) => sheet.captureIds.some((id) => shown.has(id)));
  const placed = new Set(kept.flatMap((sheet) => sheet.captureIds));
  const fresh = [...shown].filter((id) => !placed.has(id));
  if (fresh.length === 0 && kept.length === previous.length) return previous;
  const added: Sheet[] = [];
  for (let start = 0; start < fresh.length; start += SHEET_CELLS) {
    added.push(sheetOf(fresh.slice(start, start + SHEET_CELLS)));
  }
  return [...kept, ...added];
}

export interface CardPlace {
  captureId: string;
  x: number;
  y: number;
}

/**
 * Cards are taken by squares of the map of about the area that a sheet's cards cover, so that
 * each sheet holds neighbours: an arriving sheet then changes a few places of the far-out
 * drawing rather than a ring around the view through all of it.
 */
const SQUARE = 4096;

/** The captures of the cards, square by square, nearest to `centre` first. */
export function byNearness(
  cards: readonly CardPlace[],
  centre: { x: number; y: number },
): string[] {
  const square = (value: number) => Math.floor(value / SQUARE);
  const distance = (card: CardPlace) =>
    Math.hypot(
      (square(card.x) + 0.5) * SQUARE - centre.x,
      (square(card.y) + 0.5) * SQUARE - centre.y,
    );
  return cards
    .map((card) => ({ card, distance: distance(card) }))
    .sort(
      (a, b) =>
        a.distance - b.distance ||
        square(a.card.x) - square(b.card.x) ||
        square(a.card.y) - square(b.card.y) ||
        a.card.y - b.card.y ||
        a.card.x - b.card.x,
    )
    .map(({ card }) => card.captureId);
}

/** The area each sheet's cards cover, by sheet key. */
export function sheetAreas(
  sheets: readonly Sheet[],
  cards: readonly CardPlace[],
): Map<string, Box> {
  const sheetOfCapture = new Map<string, string>();
  for (const sheet of sheets) for (const id of sheet.captureIds) sheetOfCapture.set(id, sheet.key);
  const areas = new Map<string, Box>();
  for (const card of cards) {
    const key = sheetOfCapture.get(card.captureId);
    if (key === undefined) continue;
    const area = areas.get(key);
    const right = card.x + CARD_WIDTH;
    const bottom = card.y + CARD_HEIGHT;
    if (!area) {
      areas.set(key, { x: card.x, y: card.y, width: CARD_WIDTH, height: CARD_HEIGHT });
      continue;
    }
    const x = Math.min(area.x, card.x);
    const y = Math.min(area.y, card.y);
    area.width = Math.max(area.x + area.width, right) - x;
    area.height = Math.max(area.y + area.height, bottom) - y;
    area.x = x;
    area.y = y;
  }
  return areas;
}
