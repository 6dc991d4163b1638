import { useLayoutEffect, useMemo, useState } from 'react';
import { useStore, type StoreApi } from 'zustand';
import { storeAction, useWorkspace, workspaceStore } from '../workspace';
import { captureList, filterByPlatform, type ScreenStateIds } from './capture-list';
import { browserDraftStorage } from './draft-storage';
import { getCaptureRecord, getHistoryPage, postComment } from './engine-requests';
import { createScreenSession, type ScreenSession } from './screen-session';

/** The panel's session, started afresh on every screen state it shows. */
export function useScreenSession({ projectId, screenId, stateId }: ScreenStateIds) {
  const [session] = useState(() =>
    createScreenSession({
      drafts: browserDraftStorage,
      getPage: getHistoryPage,
      getRecord: getCaptureRecord,
      postComment,
      storeAction,
      refresh: () => workspaceStore.getState().refresh(),
      reportError: (message) => workspaceStore.getState().update({ error: message }),
    }),
  );
  useLayoutEffect(() => {
    session.getState().show({ projectId, screenId, stateId });
    return () => session.getState().leave();
  }, [session, projectId, screenId, stateId]);
  return session;
}

/**
 * The screen state's captures, newest first, and those of the chosen platform. Both keep their
 * identity while the snapshot's captures and the loaded history stay the same.
 */
export function useCaptureLists(session: StoreApi<ScreenSession>, ids: ScreenStateIds) {
  const snapshot = useWorkspace((state) => state.data.captures);
  const loaded = useStore(session, (state) => state.loaded);
  const platform = useStore(session, (state) => state.platform);
  const { projectId, screenId, stateId } = ids;
  const list = useMemo(
    () => captureList(snapshot, loaded, { projectId, screenId, stateId }),
    [snapshot, loaded, projectId, screenId, stateId],
  );
  const filtered = useMemo(() => filterByPlatform(list, platform), [list, platform]);
  return { list, filtered };
}
