import type { Capture, Comparison } from '../workspace/records';

/** A capture row offers comparing when there is something to compare it with. */
export const offersCompare = (capture: Capture, filtered: readonly Capture[]) =>
  Boolean(capture.previousId) || filtered.length > 1;

/**
 * The pair for comparing capture C: the capture it follows (from the filtered list, else fetched),
 * or, without one, the newest other capture of the list. The pair is ordered by time, so that
 * "before" is the older capture whichever of the two C is; null when there is nothing to compare.
 */
export async function comparisonFor(
  capture: Capture,
  filtered: readonly Capture[],
  fetchRecord: (id: string) => Promise<Capture>,
): Promise<Comparison | null> {
  let other: Capture | null;
  if (capture.previousId) {
    const previousId = capture.previousId;
    other =
      filtered.find((candidate) => candidate.id === previousId) ?? (await fetchRecord(previousId));
  } else {
    other = filtered.find((candidate) => candidate.id !== capture.id) ?? null;
  }
  if (!other) return null;
  return other.createdAt > capture.createdAt
    ? { before: capture, after: other }
    : { before: other, after: capture };
}
