/*
 * The older pages of a project's agent tasks or capture jobs, joined with the snapshot's newest
 * ones. Free of views: the feedback panel's Tasks tab and the activity panel's captures each hold
 * one, through useTaskHistory.
 */

export type TaskKind = 'batches' | 'jobs';

/** The snapshot carries at most this many of a project's tasks of one kind: the newest page. */
export const SNAPSHOT_PAGE = 50;

export interface TaskLike {
  id: string;
  createdAt: string;
}

export interface TaskPage<T> {
  records: T[];
  next: string | null;
}

export type FetchTaskPage<T> = (
  kind: TaskKind,
  projectId: string,
  before: string | undefined,
) => Promise<TaskPage<T>>;

export interface TaskHistoryState<T> {
  kind: TaskKind;
  projectId: string | null;
  /** Records of older pages, newest first as received. */
  loaded: readonly T[];
  /** Unset before the first load, text while older pages follow, null once the engine has no more. */
  cursor: string | null | undefined;
  busy: boolean;
}

export interface TaskHistory<T> {
  getState(): TaskHistoryState<T>;
  subscribe(listener: () => void): () => void;
  /** Points the history at another project or kind; loads still on their way are dropped. */
  setScope(kind: TaskKind, projectId: string | null): void;
  /** Loads the next older page; fails with the request's failure, keeping the cursor. */
  load(): Promise<void>;
}

/** Older records first, then the snapshot's, whose values win for an id in both; newest first. */
export function mergeTasks<T extends TaskLike>(loaded: readonly T[], snapshot: readonly T[]): T[] {
  const byId = new Map<string, T>();
  for (const record of loaded) byId.set(record.id, record);
  for (const record of snapshot) byId.set(record.id, record);
  return [...byId.values()].sort((a, b) =>
    a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0,
  );
}

/**
 * Whether "Load Older Tasks" may find anything: a snapshot of fewer than a page holds every
 * task; after a load, the engine's cursor says.
 */
export function olderMayExist(cursor: string | null | undefined, snapshotCount: number): boolean {
  if (cursor === null) return false;
  return cursor !== undefined || snapshotCount >= SNAPSHOT_PAGE;
}

export function createTaskHistory<T>(
  fetchPage: FetchTaskPage<T>,
  kind: TaskKind,
  projectId: string | null,
): TaskHistory<T> {
  let state: TaskHistoryState<T> = { kind, projectId, loaded: [], cursor: undefined, busy: false };
  let generation = 0;
  const listeners = new Set<() => void>();
  const set = (patch: Partial<TaskHistoryState<T>>) => {
    state = { ...state, ...patch };
    for (const listener of listeners) listener();
  };

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setScope(nextKind, nextProjectId) {
      if (nextKind === state.kind && nextProjectId === state.projectId) return;
      generation += 1;
      set({
        kind: nextKind,
        projectId: nextProjectId,
        loaded: [],
        cursor: undefined,
        busy: false,
      });
    },
    async load() {
      const { kind: asked, projectId: project, cursor, busy } = state;
      if (project === null || busy || cursor === null) return;
      const mine = generation;
      set({ busy: true });
      try {
        let page = await fetchPage(asked, project, cursor ?? undefined);
        // The first page repeats the snapshot's newest tasks: go straight to the one after it.
        if (cursor === undefined && page.next !== null && mine === generation)
          page = await fetchPage(asked, project, page.next);
        if (mine !== generation) return;
        set({ loaded: [...state.loaded, ...page.records], cursor: page.next, busy: false });
      } finally {
        if (mine === generation && state.busy) set({ busy: false });
      }
    },
  };
}
