import { conflict, notFound } from './errors.mjs';
import { nowIso, publicJob } from './records.mjs';
import { activityOps } from './activities.mjs';

export const ACTIVE = new Set(['queued', 'running']);

const HANDED_ON = new Set(['sent', 'in-progress']);

/**
 * The comment changes that end a batch: those it still holds ("sent" or
 * "in-progress") become "ready" when it completed and drafts again otherwise.
 * A comment the user has changed since, or sent again with another batch, is left alone.
 */
export function commentOpsAtEnd(store, batch, status) {
  const next = status === 'complete' ? 'ready' : 'draft';
  const ops = [];
  for (const id of batch.commentIds) {
    const comment = store.get('comments', id);
    if (comment && comment.batchId === batch.id && HANDED_ON.has(comment.status)) {
      ops.push({ put: 'comments', record: { ...comment, status: next } });
    }
  }
  return ops;
}

/** The store operations that end a batch: its record, its comments and an activity. */
export function endOps(store, batch, changes, message) {
  const record = { ...store.get('batches', batch.id), ...changes, endedAt: nowIso() };
  return [
    { put: 'batches', record },
    ...commentOpsAtEnd(store, record, record.status),
    ...activityOps(store, batch.projectId, 'agent', message),
  ];
}

export const CANCELLED = 'The task was cancelled.';

/**
 * Cancels an agent task that has not ended: a queued one ends here, in one
 * commit with its comments and activity; a running one ends its process group
 * through `agents`, and answers once it has ended.
 */
export async function cancelBatch(store, agents, batchId) {
  const batch = store.get('batches', batchId);
  if (!batch) throw notFound('This agent task does not exist.');
  if (!ACTIVE.has(batch.status)) throw conflict(`This agent task has already ended (${batch.status}).`);
  if (agents.isRunning(batchId)) {
    await agents.stop(batchId);
  } else {
    store.commit(endOps(store, batch, { status: 'cancelled', error: CANCELLED }, 'Agent task cancelled'));
  }
  return publicJob(store.get('batches', batchId));
}
