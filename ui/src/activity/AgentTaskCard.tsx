import { Ban, ChevronDown } from 'lucide-react';
import { memo } from 'react';
import { isBatchActive, ProcessOutput, StatusLine } from '../feedback';
import { cancelTaskRequest } from '../feedback/task-requests';
import { storeAction, type Batch } from '../workspace';
import { taskTitle } from './activity-model';
import { TaskError } from '../feedback/TaskError';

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
      <div className="task-card-actions">
        <button
          type="button"
          className="button button-ghost comment-action"
          aria-expanded={open}
          onClick={() => onToggle(batch.id)}
        >
          <ChevronDown aria-hidden className="task-card-chevron" />
          {open ? 'Hide Output' : 'Show Output'}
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
