import type { Capture } from '../workspace/records';
import { hasContent, type CommentDraft } from './drafts';

export interface ScreenStateIds {
  projectId: string;
  screenId: string;
  stateId: string;
}

const newestFirst = (a: Capture, b: Capture) =>
  a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0;

/**
 * The captures of one screen state: the snapshot's and the loaded history's, joined by id (a
 * loaded record replaces the snapshot's), newest first.
 */
export function captureList(
  snapshot: readonly Capture[],
  loaded: readonly Capture[],
  { projectId, screenId, stateId }: ScreenStateIds,
): Capture[] {
  const byId = new Map<string, Capture>();
  for (const capture of [...snapshot, ...loaded]) {
    if (
      capture.projectId === projectId &&
      capture.screenId === screenId &&
      capture.stateId === stateId
    )
      byId.set(capture.id, capture);
  }
  return [...byId.values()].sort(newestFirst);
}

export function filterByPlatform(captures: Capture[], platform: string): Capture[] {
  return platform === 'all' ? captures : captures.filter((c) => c.platform === platform);
}

/**
 * The capture that the Feedback tab shows: the chosen one (none when it is not in the list),
 * else none for a draft written without a capture, else the newest of the filtered list.
 */
export function shownCapture(
  list: readonly Capture[],
  filtered: readonly Capture[],
  chosenId: string | null,
  draft: CommentDraft,
): Capture | null {
  if (chosenId !== null) return list.find((capture) => capture.id === chosenId) ?? null;
  if (hasContent(draft) && draft.captureId === null) return null;
  return filtered[0] ?? null;
}
