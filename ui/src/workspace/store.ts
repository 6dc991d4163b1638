import { createStore, type StoreApi } from 'zustand/vanilla';
import { enginePath } from '../engine/engine-path';
import { errorMessage, writeQuietly, type KeyValueStorage } from '../lib/storage';
import type { Comparison, ViewState, WorkspaceSnapshot } from './records';
import { EMPTY_SNAPSHOT, mergeSnapshot, parseSnapshot } from './snapshot';
import {
  chosenKey,
  PROJECT_KEY,
  readChosenStates,
  readViewState,
  screenStateKey,
  writeViewState,
} from './view-state';

export interface WorkspaceData extends ViewState {
  data: WorkspaceSnapshot;
  projectId: string | null;
  workspaceProjectId: string | null;
  chosenStates: Record<string, string>;
  selectionRequest: number;
  selectedComments: string[];
  error: string | null;
  loaded: boolean;
  compare: Comparison | null;
}

export interface WorkspaceOperations {
  /** Reloads the snapshot; never fails (failures land in `error`). */
  refresh(): Promise<void>;
  /** Switches project; throws before changing anything when the project cannot be stored. */
  selectProject(id: string): Promise<void>;
  selectScreen(id: string): void;
  update(patch: Partial<WorkspaceData>): void;
}

export type WorkspaceState = WorkspaceData & WorkspaceOperations;
export type WorkspaceStore = StoreApi<WorkspaceState>;

export interface WorkspaceStoreDeps {
  /** The conditional GET of the engine client. */
  getCached(path: string): Promise<unknown>;
  storage: KeyValueStorage;
}

export function workspacePath(projectId: string | null): string {
  return projectId ? enginePath`/workspace?projectId=${projectId}` : '/workspace';
}

export function createWorkspaceStore({ getCached, storage }: WorkspaceStoreDeps): WorkspaceStore {
  const storedProject = storage.read(PROJECT_KEY);

  return createStore<WorkspaceState>()((set, get) => {
    let running: Promise<void> | null = null;
    let rerun = false;

    /** One GET and its application; answers true when the answer was stale and must be redone. */
    async function pass(): Promise<boolean> {
      const requested = get().projectId;
      let snapshot: WorkspaceSnapshot;
      try {
        snapshot = parseSnapshot(await getCached(workspacePath(requested)));
      } catch (failure) {
        if (get().projectId !== requested) return true;
        set({ error: errorMessage(failure), loaded: true });
        return false;
      }
      const state = get();
      if (state.projectId !== requested) return true;

      const shown = snapshot.projects.some((project) => project.id === requested)
        ? requested
        : (snapshot.projects[0]?.id ?? null);
      const keepsScreen = snapshot.screens.some(
        (screen) => screen.id === state.selectedScreen && screen.projectId === shown,
      );
      set({
        data: mergeSnapshot(snapshot, state.data),
        loaded: true,
        error: null,
        projectId: shown,
        workspaceProjectId: shown,
        ...(keepsScreen
          ? {}
          : { selectedScreen: null, panel: state.panel === 'screen' ? null : state.panel }),
      });
      return false;
    }

    function refresh(): Promise<void> {
      if (running) {
        rerun = true;
        return running;
      }
      running = (async () => {
        try {
          let again: boolean;
          do {
            rerun = false;
            again = await pass();
          } while (again || rerun);
        } finally {
          running = null;
        }
      })();
      return running;
    }

    function selectProject(id: string): Promise<void> {
      const state = get();
      if (id === state.projectId) return Promise.resolve();
      writeViewState(storage, state.projectId, state);
      storage.write(PROJECT_KEY, id);
      set({
        projectId: id,
        ...readViewState(storage, id),
        chosenStates: readChosenStates(storage, id),
        selectedComments: [],
        compare: null,
      });
      return refresh();
    }

    function selectScreen(id: string): void {
      const state = get();
      const screen = state.data.screens.find(
        (candidate) => candidate.id === id && candidate.projectId === state.projectId,
      );
      const states = screen?.states ?? [];
      const remembered = storage.read(screenStateKey(state.projectId, id));
      const selectedState = states.some((s) => s.id === remembered)
        ? (remembered as string)
        : (states[0]?.id ?? 'default');
      set({
        selectedScreen: id,
        selectedState,
        selectionRequest: state.selectionRequest + 1,
        panel: 'screen',
        compare: state.compare?.after.screenId === id ? state.compare : null,
      });
      writeViewState(storage, state.projectId, get());
    }

    function update(patch: Partial<WorkspaceData>): void {
      const before = get();
      const picked = patch.selectedState;
      const changesState = Boolean(picked) && picked !== before.selectedState;
      set(changesState ? { ...patch, compare: null } : patch);
      const after = get();
      if (picked && after.selectedScreen !== null) {
        const chosenStates = { ...after.chosenStates, [after.selectedScreen]: picked };
        set({ chosenStates });
        writeQuietly(storage, screenStateKey(after.projectId, after.selectedScreen), picked);
        writeQuietly(storage, chosenKey(after.projectId), JSON.stringify(chosenStates));
      }
      writeViewState(storage, after.projectId, get());
    }

    return {
      data: EMPTY_SNAPSHOT,
      projectId: storedProject,
      workspaceProjectId: null,
      ...readViewState(storage, storedProject),
      chosenStates: readChosenStates(storage, storedProject),
      selectionRequest: 0,
      selectedComments: [],
      error: null,
      loaded: false,
      compare: null,
      refresh,
      selectProject,
      selectScreen,
      update,
    };
  });
}

/**
 * Runs a change on the engine and then reloads the workspace; a failure of either shows in
 * the error banner, and a successful refresh clears it.
 */
export async function runStoreAction(store: WorkspaceStore, request: () => Promise<unknown>) {
  try {
    await request();
    await store.getState().refresh();
  } catch (failure) {
    store.getState().update({ error: errorMessage(failure) });
  }
}
