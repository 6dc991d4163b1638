import { useCallback, useState } from 'react';
import type { Batch } from '../workspace';
import { LoadOlderTasks } from './LoadOlderTasks';
import { TaskCard } from './TaskCard';
import type { TaskHistoryResult } from './use-task-history';

/** The project's agent tasks, newest first, with at most one card's details open. */
export function TasksTab({ tasks }: { tasks: TaskHistoryResult<Batch> }) {
  const [openId, setOpenId] = useState<string | null>(null);
  const onToggle = useCallback(
    (id: string) => setOpenId((current) => (current === id ? null : id)),
    [],
  );
  return (
    <>
      {tasks.records.length === 0 ? (
        <p className="feedback-empty">No Agent Tasks</p>
      ) : (
        <ol className="task-list">
          {tasks.records.map((batch) => (
            <TaskCard key={batch.id} batch={batch} open={batch.id === openId} onToggle={onToggle} />
          ))}
        </ol>
      )}
      <LoadOlderTasks history={tasks} />
    </>
  );
}
