import { useSyncExternalStore } from 'react';
import { desktopBridge, type DesktopBridge } from '../engine/desktop';
import {
  createUpdateStore,
  INITIAL_SNAPSHOT,
  updateSnapshotSchema,
  type UpdateShell,
  type UpdateSnapshot,
} from './update-store';

export const UPDATE_EVENT = 'orvel-update';

/** The shell's update commands and event through the desktop bridge. */
export function desktopUpdateShell(bridge: DesktopBridge): UpdateShell {
  return {
    status: async () => updateSnapshotSchema.parse(await bridge.invoke('update_status')),
    listen: async (handler) =>
      bridge.listen(UPDATE_EVENT, (payload) => {
        const parsed = updateSnapshotSchema.safeParse(payload);
        if (parsed.success) handler(parsed.data);
        else console.warn('Updater state unavailable', parsed.error);
      }),
    check: () => bridge.invoke('check_for_updates'),
    restart: () => bridge.invoke('restart_to_update'),
  };
}

const bridge = desktopBridge();

/** Whether the page runs inside the desktop shell. */
export const inDesktopShell = bridge !== undefined;

/** The page's one update store; it follows the shell from the moment the code loads. */
export const updateStore = createUpdateStore(
  bridge
    ? desktopUpdateShell(bridge)
    : {
        // Outside the shell nothing calls these: the store is never started and its controls
        // stay disabled.
        status: async () => INITIAL_SNAPSHOT,
        listen: async () => () => {},
        check: async () => null,
        restart: async () => null,
      },
);
if (bridge) void updateStore.start();

export function useUpdateSnapshot(): UpdateSnapshot {
  return useSyncExternalStore(updateStore.subscribe, updateStore.snapshot);
}
