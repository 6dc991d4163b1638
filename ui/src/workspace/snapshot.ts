import type { WorkspaceSnapshot } from './records';
import { snapshotSchema } from './schemas';

export const EMPTY_SNAPSHOT: WorkspaceSnapshot = {
  revision: 0,
  projects: [],
  screens: [],
  captures: [],
  comments: [],
  batches: [],
  jobs: [],
  activities: [],
  sessions: [],
  nativePreviews: [],
};

const LISTS = [
  'projects',
  'screens',
  'captures',
  'comments',
  'batches',
  'jobs',
  'activities',
  'sessions',
  'nativePreviews',
] as const;

// The conditional GET hands back the very object it cached on a 304; remembering what each
// raw answer parsed to keeps that identity through validation, so an unchanged workspace
// costs neither parsing nor a redraw.
const parsed = new WeakMap<object, WorkspaceSnapshot>();

export function parseSnapshot(raw: unknown): WorkspaceSnapshot {
  if (raw !== null && typeof raw === 'object') {
    const known = parsed.get(raw);
    if (known) return known;
  }
  const result = snapshotSchema.safeParse(raw);
  if (!result.success) {
    const issue = result.error.issues[0];
    const where = issue.path.length > 0 ? `${issue.path.join('.')}: ` : '';
    throw new Error(`The engine sent a workspace that cannot be read (${where}${issue.message}).`);
  }
  if (raw !== null && typeof raw === 'object') parsed.set(raw, result.data);
  return result.data;
}

/** Orders each project's screens as its configuration lists them; unlisted screens go last. */
export function sortScreens(snapshot: WorkspaceSnapshot): WorkspaceSnapshot['screens'] {
  const rank = new Map<string, Map<string, number>>();
  for (const project of snapshot.projects) {
    rank.set(
      project.id,
      new Map(project.config.screens.map((screen, index) => [screen.id, index])),
    );
  }
  const position = (projectId: string, id: string) =>
    rank.get(projectId)?.get(id) ?? Number.POSITIVE_INFINITY;
  return [...snapshot.screens].sort(
    (a, b) => position(a.projectId, a.id) - position(b.projectId, b.id) || 0,
  );
}

// JSON texts of stored lists, so that each refresh serialises only the lists it received.
const listTexts = new WeakMap<object, string>();

function listText(list: object): string {
  let text = listTexts.get(list);
  if (text === undefined) {
    text = JSON.stringify(list);
    listTexts.set(list, text);
  }
  return text;
}

// What each parsed answer merged into: the ETag cache hands back the same parsed snapshot on a
// 304, and merging it again must not make a new object out of an unchanged workspace.
const mergedFrom = new WeakMap<WorkspaceSnapshot, WorkspaceSnapshot>();

/**
 * Merges a new snapshot over the stored one. Lists whose content did not change keep the
 * stored list object, so views that read them see the same object and skip their work; when
 * nothing changed at all, the stored snapshot itself is kept.
 */
export function mergeSnapshot(
  next: WorkspaceSnapshot,
  previous: WorkspaceSnapshot,
): WorkspaceSnapshot {
  if (next === previous || mergedFrom.get(next) === previous) return previous;
  const merged: WorkspaceSnapshot = { ...next, screens: sortScreens(next) };
  let changed = next.revision !== previous.revision;
  for (const list of LISTS) {
    if (listText(merged[list]) === listText(previous[list])) {
      (merged as Record<(typeof LISTS)[number], unknown>)[list] = previous[list];
    } else {
      changed = true;
    }
  }
  const result = changed ? merged : previous;
  mergedFrom.set(next, result);
  return result;
}
