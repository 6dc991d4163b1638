import { memo } from 'react';
import { StatusLine, TaskActions, TaskError } from '../feedback';
import type { Batch } from '../workspace';
import { taskTitle } from './activity-model';

interface AgentTaskCardProps {
  batch: Batch;
  open: boolean;
  onToggle(id: string): void;
}

/** One agent task as the activity panel follows it: what it is, how it went, its output. */
export const AgentTaskCard = memo(function AgentTaskCard({
  batch,
  open,
  onToggle,
}: AgentTaskCardProps) {
  return (
    <li className="task-card activity-card">
      <StatusLine status={batch.status} createdAt={batch.createdAt} />
      <h3 className="task-card-title">{taskTitle(batch)}</h3>
      <TaskError error={batch.error} />
      <TaskActions
        batch={batch}
        open={open}
        onToggle={onToggle}
        toggleLabel={open ? 'Hide Output' : 'Show Output'}
      />
    </li>
  );
});
