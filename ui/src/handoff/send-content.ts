import { projectScreens, screenLabels, type Comment, type Screen } from '../workspace';

export interface SendLine {
  id: string;
  code: string;
  body: string;
}

/**
 * The comments a send dialog lists and counts: the current project's, among the ids it was
 * opened with, in snapshot order, each with its screen's code.
 */
export function sendLines(
  comments: readonly Comment[],
  screens: readonly Screen[],
  projectId: string,
  ids: readonly string[],
): SendLine[] {
  const wanted = new Set(ids);
  const shown = projectScreens(screens, projectId);
  const labels = screenLabels(shown);
  const codes = new Map(shown.map((screen, i) => [screen.id, labels[i].displayCode]));
  return comments
    .filter((comment) => comment.projectId === projectId && wanted.has(comment.id))
    .map((comment) => ({
      id: comment.id,
      code: codes.get(comment.screenId) ?? '',
      body: comment.body,
    }));
}
