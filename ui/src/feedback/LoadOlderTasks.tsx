import { History } from 'lucide-react';
import type { TaskHistoryResult } from './use-task-history';

/** Shown while older tasks may exist; reads "Loading…" while a page is on its way. */
export function LoadOlderTasks({ history }: { history: TaskHistoryResult<unknown> }) {
  if (!history.olderMayExist) return null;
  return (
    <button
      type="button"
      className="button load-older-tasks"
      disabled={history.busy}
      onClick={history.load}
    >
      <History aria-hidden />
      {history.busy ? 'Loading…' : 'Load Older Tasks'}
    </button>
  );
}
