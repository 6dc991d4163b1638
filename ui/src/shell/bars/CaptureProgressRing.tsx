import { useMemo } from 'react';
import { runningProgress } from '../../activity';
import { useWorkspace } from '../../workspace';

const RADIUS = 6;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;

/** A small ring beside the build status while the project's captures run with a count. */
export function CaptureProgressRing({ projectId }: { projectId: string }) {
  const jobs = useWorkspace((state) => state.data.jobs);
  const fraction = useMemo(() => runningProgress(jobs, projectId), [jobs, projectId]);
  if (fraction === null) return null;
  const percent = Math.round(fraction * 100);
  return (
    <span
      className="capture-progress-ring"
      role="progressbar"
      aria-label="Capturing Screens"
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
      aria-valuetext={`${percent}%`}
      title={`Capturing Screens · ${percent}%`}
    >
      <svg viewBox="0 0 16 16" aria-hidden>
        <circle className="capture-progress-track" cx="8" cy="8" r={RADIUS} />
        <circle
          className="capture-progress-value"
          cx="8"
          cy="8"
          r={RADIUS}
          strokeDasharray={CIRCUMFERENCE}
          strokeDashoffset={CIRCUMFERENCE * (1 - fraction)}
        />
      </svg>
    </span>
  );
}
