export interface NativeLogState {
  projectId: string;
  /** Null until the log was first loaded for this project. */
  text: string | null;
  loading: boolean;
}

/**
 * The native preview's log as the activity panel holds it: reset when the project changes, and
 * an answer that lands after the switch is dropped, since it is the previous project's log.
 */
export function createNativeLog(
  fetchOutput: (projectId: string) => Promise<string>,
  projectId: string,
) {
  let state: NativeLogState = { projectId, text: null, loading: false };
  const listeners = new Set<() => void>();
  const set = (next: NativeLogState) => {
    state = next;
    for (const listener of listeners) listener();
  };
  return {
    getState: () => state,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    setProject(id: string) {
      if (id !== state.projectId) set({ projectId: id, text: null, loading: false });
    },
    /** Rejects with the engine's failure, keeping any log shown before. */
    async load(): Promise<void> {
      const asked = state.projectId;
      set({ ...state, loading: true });
      try {
        const text = await fetchOutput(asked);
        if (state.projectId === asked) set({ ...state, text, loading: false });
      } catch (failure) {
        if (state.projectId === asked) set({ ...state, loading: false });
        throw failure;
      }
    },
  };
}

export type NativeLog = ReturnType<typeof createNativeLog>;

export function logButtonLabel(state: NativeLogState): string {
  if (state.loading) return 'Loading…';
  return state.text === null ? 'Show Log' : 'Refresh Log';
}
