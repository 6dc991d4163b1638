import type { Capture, Comparison } from '../workspace';

export const COMPARISON_MODES = ['Side by Side', 'Slider', 'Difference'] as const;
export type ComparisonMode = (typeof COMPARISON_MODES)[number];

/** Where a comparison starts: side by side, the divider in the middle. */
export const FIRST_VIEW = { mode: 'Side by Side' as ComparisonMode, divider: 50 };

/** The same two captures with `before` and `after` exchanged. */
export function swapCaptures({ before, after }: Comparison): Comparison {
  return { before: after, after: before };
}

/**
 * Which two captures are compared, whichever stands first: a swap keeps the pair (and its mode
 * and divider), another pair starts afresh.
 */
export function pairIdentity({ before, after }: Comparison): string {
  return JSON.stringify([before.id, after.id].sort());
}

type Ids = Pick<Capture, 'id' | 'previousId'>;

/**
 * The capture whose engine difference image shows the pair: `after` when it follows `before`,
 * `before` when the pair was swapped; null when neither follows the other, and the view blends
 * the two images itself.
 */
export function engineDifference({ before, after }: { before: Ids; after: Ids }): string | null {
  if (after.previousId === before.id) return after.id;
  if (before.previousId === after.id) return before.id;
  return null;
}
