import { conflict, notFound } from './errors.mjs';
import { publicJob } from './records.mjs';
import { activityOps } from './activities.mjs';

const ACTIVE = new Set(['queued', 'running']);

/** Cancels an agent task that has not ended, in one commit with its activity; answers the task. */
export function cancelBatch(store, batchId) {
  const batch = store.get('batches', batchId);
  if (!batch) throw notFound('This agent task does not exist.');
  if (!ACTIVE.has(batch.status)) throw conflict(`This agent task has already ended (${batch.status}).`);
  const cancelled = { ...batch, status: 'cancelled' };
  store.commit([
    { put: 'batches', record: cancelled },
    ...activityOps(store, batch.projectId, 'agent', 'Agent task cancelled'),
  ]);
  return publicJob(cancelled);
}
