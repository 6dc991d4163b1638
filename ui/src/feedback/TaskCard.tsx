import { memo } from 'react';
import type { Batch } from '../workspace';
import { StatusLine } from './StatusPill';
import { TaskActions } from './TaskActions';
import { TaskError } from './TaskError';
import { agentLabel } from './task-labels';

interface TaskCardProps {
  batch: Batch;
  open: boolean;
  onToggle(id: string): void;
}

function detailsLabel(batch: Batch, open: boolean): string {
  if (open) return 'Hide Details';
  return batch.agent === 'export' ? 'View Brief' : 'View Output';
}

/** One agent task: status, age, agent and size, instruction, error, and its output on demand. */
export const TaskCard = memo(function TaskCard({ batch, open, onToggle }: TaskCardProps) {
  return (
    <li className="task-card">
      <StatusLine status={batch.status} createdAt={batch.createdAt} />
      <h3 className="task-card-title">
        {agentLabel(batch.agent)} · {batch.commentIds.length} Comments
      </h3>
      {batch.instruction !== '' && <p className="task-card-instruction">{batch.instruction}</p>}
      <TaskError error={batch.error} />
      <TaskActions
        batch={batch}
        open={open}
        onToggle={onToggle}
        toggleLabel={detailsLabel(batch, open)}
      />
    </li>
  );
});
