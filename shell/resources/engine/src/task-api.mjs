// The endpoints that a running agent reaches with its task token: its own
// task, its own comments (forward only) and progress notes.
import { ApiFailure, badRequest, conflict } from './errors.mjs';
import { clean } from './control-text.mjs';
import { nowIso, publicRecord } from './records.mjs';
import { activityOps } from './activities.mjs';
import * as schemas from './schemas.mjs';

const ORDER = ['sent', 'in-progress', 'ready'];

/** The task as an agent reads it. */
export function taskView(engine, batch) {
  const comments = batch.commentIds
    .map((id) => engine.store.get('comments', id))
    .filter(Boolean)
    .map((comment) => ({
      id: comment.id,
      screenId: comment.screenId,
      stateId: comment.stateId,
      body: comment.body,
      pin: comment.pin,
      status: comment.status,
      imagePath: comment.captureId ? engine.images.originalPath(comment.captureId) : null,
    }));
  const { id, kind, agent, projectId, instruction } = batch;
  return { id, kind, agent, projectId, instruction, comments };
}

/** Moves one of the task's own comments forward: "sent" → "in-progress" → "ready". */
export function markComment(store, batch, commentId, status) {
  const comment = store.get('comments', commentId);
  if (!comment || comment.batchId !== batch.id || !batch.commentIds.includes(commentId)) {
    throw conflict(`The comment ${JSON.stringify(commentId)} is not part of this task.`);
  }
  const from = ORDER.indexOf(comment.status);
  const to = ORDER.indexOf(status);
  if (from === -1 || to < from) {
    throw conflict(`The comment ${JSON.stringify(commentId)} is ${comment.status}; it cannot become ${status}.`);
  }
  if (from === to) return publicRecord(comment);
  const updated = { ...comment, status };
  store.commit([{ put: 'comments', record: updated }]);
  return publicRecord(updated);
}

/** A progress note from the agent: an activity, and the time of its session's last report. */
export function reportActivity(store, batch, message) {
  // The feed shows the note as plain text: terminal control sequences have no place in it.
  const text = clean(message).trim();
  if (text === '') throw badRequest('message: The note has no text to show.');
  store.commit([
    { put: 'batches', record: { ...store.get('batches', batch.id), reportedAt: nowIso() } },
    ...activityOps(store, batch.projectId, 'agent', text),
  ]);
  return { ok: true };
}

/** Routes that open with a running task's token, not the engine's. */
export function taskRoutes(engine) {
  const { store } = engine;
  const auth = (authorization) => engine.agents.taskFor(authorization);
  // The body may arrive after the task ended: read it again.
  const running = (task) => {
    const batch = store.get('batches', task.id);
    if (batch.status !== 'running') throw new ApiFailure(401, 'This agent task has ended; its token no longer works.');
    return batch;
  };
  return [
    { method: 'GET', path: '/api/task', auth, handler: ({ task }) => taskView(engine, task) },
    {
      method: 'POST',
      path: '/api/task/comments/:id',
      auth,
      schema: schemas.taskCommentStatus,
      handler: ({ task, params, body }) => markComment(store, running(task), params.id, body.status),
    },
    {
      method: 'POST',
      path: '/api/task/activity',
      auth,
      schema: schemas.taskActivity,
      handler: ({ task, body }) => reportActivity(store, running(task), body.message),
    },
  ];
}
