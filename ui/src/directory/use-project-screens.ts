import { useMemo, useState } from 'react';
import { createRecordKeeper } from '../canvas/stable-records';
import { useWorkspace } from '../workspace';
import type { Screen } from '../workspace/records';

/**
 * The project's screens in store order. Unchanged screens keep their objects across snapshots,
 * and the list itself stays the same object while none of them changed.
 */
export function useProjectScreens(projectId: string): Screen[] {
  const [keep] = useState(() => createRecordKeeper<Screen>());
  const all = useWorkspace((state) => state.data.screens);
  return useMemo(
    () => keep(all.filter((screen) => screen.projectId === projectId)),
    [keep, all, projectId],
  );
}
