import { Ban, ChevronDown } from 'lucide-react';
import { memo } from 'react';
import { storeAction, type Batch } from '../workspace';
import { ProcessOutput } from './ProcessOutput';
import { StatusLine } from './StatusPill';
import { agentLabel, isBatchActive } from './task-labels';
import { cancelTaskRequest } from './task-requests';
import { TaskError } from './TaskError';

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
      <div className="task-card-actions">
        <button
          type="button"
          className="button button-ghost comment-action"
          aria-expanded={open}
          onClick={() => onToggle(batch.id)}
        >
          <ChevronDown aria-hidden className="task-card-chevron" />
          {detailsLabel(batch, open)}
        </button>
        {isBatchActive(batch) && (
          <button
            type="button"
            className="button button-ghost comment-action button-danger"
            onClick={() => void storeAction(() => cancelTaskRequest(batch.id))}
          >
            <Ban aria-hidden />
            Cancel Task
          </button>
        )}
      </div>
      {open && <ProcessOutput kind="batches" id={batch.id} initial={batch.output ?? ''} />}
    </li>
  );
});
