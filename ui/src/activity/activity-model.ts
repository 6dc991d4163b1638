import { agentLabel } from '../feedback/task-labels';
import type { Activity, Batch, Job, NativePreview } from '../workspace';

/** How many agent tasks the activity panel lists; older ones live in the feedback panel. */
export const NEWEST_TASKS = 8;

const byNewest = (a: { createdAt: string }, b: { createdAt: string }) =>
  a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0;

const mine = <T extends { projectId: string }>(records: readonly T[], projectId: string) =>
  records.filter((record) => record.projectId === projectId);

/** Each section's records, worked out once per change of its own list. */
export const projectJobs = (jobs: readonly Job[], projectId: string) => mine(jobs, projectId);

export const newestTasks = (batches: readonly Batch[], projectId: string) =>
  mine(batches, projectId).sort(byNewest).slice(0, NEWEST_TASKS);

export const projectActivities = (activities: readonly Activity[], projectId: string) =>
  mine(activities, projectId).sort(byNewest);

export const projectNativePreview = (records: readonly NativePreview[], projectId: string) =>
  records.find((record) => record.projectId === projectId) ?? null;

/** "Codex · Setup" for a setup task, "Claude · 3 Comments" otherwise. */
export function taskTitle(batch: Pick<Batch, 'agent' | 'kind' | 'commentIds'>): string {
  const what = batch.kind === 'setup' ? 'Setup' : `${batch.commentIds.length} Comments`;
  return `${agentLabel(batch.agent)} · ${what}`;
}

const ACTIVE_JOB = new Set(['queued', 'building', 'capturing']);

export function isJobActive(job: Pick<Job, 'status'>): boolean {
  return ACTIVE_JOB.has(job.status);
}

/** The time a native preview card shows: its last phase change, else its build. */
export function nativeTime(
  record: Pick<NativePreview, 'phaseUpdatedAt' | 'builtAt'>,
): string | undefined {
  return record.phaseUpdatedAt ?? record.builtAt;
}

export type ActivityIcon = 'camera' | 'code' | 'speech' | 'pulse';

export function activityIcon(kind: string): ActivityIcon {
  if (kind === 'capture') return 'camera';
  if (kind === 'source') return 'code';
  if (kind === 'comment') return 'speech';
  return 'pulse';
}

export interface JobProgress {
  done: number;
  total: number;
}

/** A running capture's count as the card shows it; none without a count to show. */
export function progressText(progress: JobProgress | undefined): string | null {
  if (!progress || progress.total <= 0) return null;
  return `${Math.min(progress.done, progress.total)} of ${progress.total}`;
}

/**
 * The workspace bar's ring: how far the project's running captures are, together, as a
 * fraction; null when none of them has a count.
 */
export function runningProgress(jobs: readonly Job[], projectId: string): number | null {
  let done = 0;
  let total = 0;
  for (const job of jobs) {
    if (job.projectId !== projectId || !isJobActive(job) || !job.progress) continue;
    if (job.progress.total <= 0) continue;
    done += Math.min(job.progress.done, job.progress.total);
    total += job.progress.total;
  }
  return total === 0 ? null : done / total;
}
