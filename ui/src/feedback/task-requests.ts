import { z } from 'zod';
import { engineJson, enginePath } from '../engine';
import { batchSchema, jobSchema } from '../workspace/schemas';
import type { Batch, Job } from '../workspace';
import type { TaskKind, TaskPage } from './task-history';

export type TaskRecordOf<K extends TaskKind> = K extends 'batches' ? Batch : Job;

const PAGES = {
  batches: z.object({ records: z.array(batchSchema), next: z.string().nullable() }),
  jobs: z.object({ records: z.array(jobSchema), next: z.string().nullable() }),
};

/** One page of a project's tasks of a kind, older than the cursor when one is given. */
export async function fetchTaskPage<K extends TaskKind>(
  kind: K,
  projectId: string,
  before: string | undefined,
): Promise<TaskPage<TaskRecordOf<K>>> {
  const path = enginePath`/task-history?kind=${kind}&projectId=${projectId}`;
  const raw = await engineJson(before === undefined ? path : path + enginePath`&before=${before}`);
  const result = PAGES[kind].safeParse(raw);
  if (!result.success) {
    const issue = result.error.issues[0];
    throw new Error(
      `The engine sent a page of older tasks that cannot be read (${issue.path.join('.')}: ${issue.message}).`,
    );
  }
  return result.data as TaskPage<TaskRecordOf<K>>;
}

const outputAnswer = z.object({ output: z.string() });

/** The full recorded output of a job or an agent task. */
export async function fetchTaskOutput(kind: TaskKind, id: string): Promise<string> {
  const result = outputAnswer.safeParse(
    await engineJson(enginePath`/output/?kind=${kind}&id=${id}`),
  );
  if (!result.success) throw new Error('The engine sent output that cannot be read.');
  return result.data.output;
}

/** Cancels an agent task that is queued or running. */
export function cancelTaskRequest(id: string): Promise<unknown> {
  return engineJson('/cancel', { id, kind: 'batch' });
}
