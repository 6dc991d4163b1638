import { projectScreens, useWorkspace } from '../workspace';
import type { Screen } from '../workspace/records';

/** The project's screens in store order, the same list for every view (see projectScreens). */
export function useProjectScreens(projectId: string): Screen[] {
  const all = useWorkspace((state) => state.data.screens);
  return projectScreens(all, projectId);
}
