/*
 * A large map reaches the canvas component in parts, one a display frame. Its cards are drawn by
 * the far-out sheet and the minimap from the whole list; the component's node elements are for
 * the pointer, and mounting two thousand of them with their measuring took the first frame
 * longer than everything else the map needs. The regions come first in the list, then the cards.
 *
 * While the far-out sheet waits for its first pictures the rest waits too: the pictures are what
 * shows the whole map, and each takes a few turns of the page's thread (its copy, its address,
 * its decoding), which frames busy with arriving cards would each hold back by a frame.
 */
import type { CardView } from './card-view';

/** Cards given to the canvas component in each frame while a map arrives. */
export const ARRIVING_PER_FRAME = 250;
/** The longest the cards wait for the sheet's first pictures. */
export const SHEET_WAIT_MS = 1000;

/** The part of `nodes` the component gets once `count` have arrived: the list itself when all have. */
export function arrivedNodes<T>(nodes: T[], count: number): T[] {
  return count >= nodes.length ? nodes : nodes.slice(0, count);
}

/** How many have arrived after one more frame. */
export function nextArrived(count: number, total: number): number {
  return Math.min(total, count + ARRIVING_PER_FRAME);
}

/** Whether the far-out sheet is shown but has not yet pictured its tiles. */
export function sheetPending(
  view: Pick<CardView, 'band' | 'sheetKept' | 'sheetPictured'>,
): boolean {
  return view.band === 'Orvel' && view.sheetKept && !view.sheetPictured;
}
