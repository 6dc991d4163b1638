import { Ban, ChevronDown } from 'lucide-react';
import { storeAction, type Batch } from '../workspace';
import { ProcessOutput } from './ProcessOutput';
import { isBatchActive } from './task-labels';
import { cancelTaskRequest } from './task-requests';

interface TaskActionsProps {
  batch: Batch;
  open: boolean;
  onToggle(id: string): void;
  /** What the toggle reads, open or not. */
  toggleLabel: string;
}

/** An agent task's output toggle and, while it has not ended, "Cancel Task"; then its output. */
export function TaskActions({ batch, open, onToggle, toggleLabel }: TaskActionsProps) {
  return (
    <>
      <div className="task-card-actions">
        <button
          type="button"
          className="button button-ghost comment-action"
          aria-expanded={open}
          onClick={() => onToggle(batch.id)}
        >
          <ChevronDown aria-hidden className="task-card-chevron" />
          {toggleLabel}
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
    </>
  );
}
