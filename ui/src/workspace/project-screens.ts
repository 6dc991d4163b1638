import { createRecordKeeper } from '../canvas/stable-records';
import type { Screen } from './records';

// One keeper per project, shared by every view: the canvas, the directory and the panels then
// hold the very same list, and what is derived from it (labels, layout) is worked out once.
const keepers = new Map<string, (records: readonly Screen[]) => Screen[]>();
const lists = new WeakMap<readonly Screen[], Map<string, Screen[]>>();

/**
 * A project's screens in store order. Unchanged screens keep their objects across snapshots, and
 * the list stays the same object while none of them changed.
 */
export function projectScreens(all: readonly Screen[], projectId: string): Screen[] {
  let byProject = lists.get(all);
  if (!byProject) {
    byProject = new Map();
    lists.set(all, byProject);
  }
  let list = byProject.get(projectId);
  if (!list) {
    let keep = keepers.get(projectId);
    if (!keep) {
      keep = createRecordKeeper<Screen>();
      keepers.set(projectId, keep);
    }
    list = keep(all.filter((screen) => screen.projectId === projectId));
    byProject.set(projectId, list);
  }
  return list;
}
