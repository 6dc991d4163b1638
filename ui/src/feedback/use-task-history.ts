import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { storeAction } from '../workspace';
import {
  createTaskHistory,
  mergeTasks,
  olderMayExist,
  type FetchTaskPage,
  type TaskHistoryState,
  type TaskKind,
} from './task-history';
import { fetchTaskPage, type TaskRecordOf } from './task-requests';

export interface TaskHistoryResult<T> {
  /** The snapshot's records joined with the older pages loaded, newest first. */
  records: T[];
  olderMayExist: boolean;
  busy: boolean;
  /** Loads the next older page as a store action. */
  load(): void;
}

const NONE: readonly never[] = [];

/**
 * A project's tasks of one kind with their older pages. `snapshotRecords` are the project's
 * records of that kind from the snapshot; pass the same list object while it is unchanged.
 */
export function useTaskHistory<K extends TaskKind>(
  kind: K,
  projectId: string | null,
  snapshotRecords: readonly TaskRecordOf<K>[],
): TaskHistoryResult<TaskRecordOf<K>> {
  const [history] = useState(() =>
    // The history asks only for its own kind, whose records the request parses.
    createTaskHistory(fetchTaskPage as FetchTaskPage<TaskRecordOf<K>>, kind, projectId),
  );
  useEffect(() => history.setScope(kind, projectId), [history, kind, projectId]);
  const state: TaskHistoryState<TaskRecordOf<K>> = useSyncExternalStore(
    history.subscribe,
    history.getState,
  );
  // Until the effect has moved the history along, its state belongs to the previous project.
  const current = state.kind === kind && state.projectId === projectId;
  const loaded = current ? state.loaded : NONE;
  const records = useMemo(() => mergeTasks(loaded, snapshotRecords), [loaded, snapshotRecords]);
  const load = useCallback(() => void storeAction(() => history.load()), [history]);
  return {
    records,
    olderMayExist: olderMayExist(current ? state.cursor : undefined, snapshotRecords.length),
    busy: current && state.busy,
    load,
  };
}
