/*
 * The zoom the far-out sheet is drawn for. Opened from far out, a large map needs only a
 * fraction of the pixels that the band's nearest zoom does, and every pixel is drawn, pictured
 * and decoded before the map shows; the sheet is drawn for the next level up from the view's
 * zoom, and again for a nearer level only once the view settles nearer.
 */
import { SHEET_TOP_ZOOM } from './card-sheet';

/** The levels the sheet is drawn for, nearest first; each halves the one before. */
export const SHEET_LEVELS = [SHEET_TOP_ZOOM, SHEET_TOP_ZOOM / 2, SHEET_TOP_ZOOM / 4];

/** The farthest level that still draws the sheet no coarser than the view shows it at `zoom`. */
export function sheetLevel(zoom: number): number {
  return SHEET_LEVELS.findLast((level) => level >= zoom) ?? SHEET_TOP_ZOOM;
}
