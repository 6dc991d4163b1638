import { useStore } from 'zustand';
import { engineGetCached } from '../engine';
import { browserStorage } from '../lib/storage';
import { createWorkspaceStore, runStoreAction, type WorkspaceState } from './store';

export * from './records';
export {
  clockTime,
  phaseLabel,
  relativeTime,
  selectedDrafts,
  statusLabel,
  titleCase,
  MAX_SEND,
} from './labels';
export { projectScreens } from './project-screens';
export { screenLabels, screenLabelsById, type ScreenLabel } from './screen-labels';
export type { WorkspaceData, WorkspaceState, WorkspaceStore } from './store';

/** The one workspace store of the interface. */
export const workspaceStore = createWorkspaceStore({
  getCached: engineGetCached,
  storage: browserStorage(),
});

export function useWorkspace<T>(selector: (state: WorkspaceState) => T): T {
  return useStore(workspaceStore, selector);
}

/** The store action: a request to the engine followed by a refresh. */
export function storeAction(request: () => Promise<unknown>): Promise<void> {
  return runStoreAction(workspaceStore, request);
}
