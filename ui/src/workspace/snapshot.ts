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

/**
 * Merges a new snapshot over the stored one. Lists whose content did not change keep the
 * stored list object, so views that read them see the same object and skip their work.
 */
export function mergeSnapshot(
  next: WorkspaceSnapshot,
  previous: WorkspaceSnapshot,
): WorkspaceSnapshot {
  if (next === previous) return previous;
  const merged: WorkspaceSnapshot = { ...next, screens: sortScreens(next) };
  for (const list of LISTS) {
    if (JSON.stringify(merged[list]) === JSON.stringify(previous[list])) {
      (merged as Record<(typeof LISTS)[number], unknown>)[list] = previous[list];
    }
  }
  return merged;
}
