import { TriangleAlert } from 'lucide-react';

/** What went wrong with a task, a job or the live canvas, under its status line. */
export function TaskError({ error }: { error: string | undefined }) {
  if (error === undefined) return null;
  return (
    <p className="task-card-error">
      <TriangleAlert aria-hidden />
      <span>{error}</span>
    </p>
  );
}
