import { Ban, ChevronDown } from 'lucide-react';
import { memo, useState } from 'react';
import { ProcessOutput, StatusLine, TaskError } from '../feedback';
import { storeAction, type Job } from '../workspace';
import { isJobActive, progressText } from './activity-model';
import { cancelJob } from './requests';

/** One capture job: status, age, size, progress while it runs, error and its build output. */
export const JobCard = memo(function JobCard({ job }: { job: Job }) {
  const [open, setOpen] = useState(false);
  const active = isJobActive(job);
  const progress = active ? progressText(job.progress) : null;
  return (
    <li className="task-card activity-card">
      <StatusLine status={job.status} createdAt={job.createdAt} />
      <h3 className="task-card-title">{job.screenIds.length} Screens</h3>
      {progress !== null && job.progress && (
        <div className="job-progress">
          <progress
            className="job-progress-bar"
            max={job.progress.total}
            value={Math.min(job.progress.done, job.progress.total)}
            aria-label="Captured"
          />
          <span className="job-progress-text">{progress}</span>
        </div>
      )}
      <TaskError error={job.error} />
      {(active || job.output) && (
        <div className="task-card-actions">
          {job.output && (
            <button
              type="button"
              className="button button-ghost comment-action"
              aria-expanded={open}
              onClick={() => setOpen((was) => !was)}
            >
              <ChevronDown aria-hidden className="task-card-chevron" />
              Build Output
            </button>
          )}
          {active && (
            <button
              type="button"
              className="button button-ghost comment-action button-danger"
              onClick={() => void storeAction(() => cancelJob(job.id))}
            >
              <Ban aria-hidden />
              Cancel
            </button>
          )}
        </div>
      )}
      {open && job.output && <ProcessOutput kind="jobs" id={job.id} initial={job.output} />}
    </li>
  );
});
