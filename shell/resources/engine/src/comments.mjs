import crypto from 'node:crypto';
import { badRequest, conflict, notFound } from './errors.mjs';
import { requireProject } from './projects.mjs';
import { nowIso, publicRecord } from './records.mjs';
import { activityOps } from './activities.mjs';

export const unknownScreen = (field, screenId) =>
  badRequest(`${field}: The screen ${JSON.stringify(screenId)} is not in this project.`);

export function findScreen(project, screenId, field = 'screenId') {
  const screen = project.config.screens.find((s) => s.id === screenId);
  if (!screen) throw unknownScreen(field, screenId);
  return screen;
}

/** Stores a new comment as a draft on a screen state (and optionally its capture). */
export function addComment(store, body) {
  const project = requireProject(store, body.projectId);
  const screen = findScreen(project, body.screenId);
  if (!screen.states.some((state) => state.id === body.stateId)) {
    throw badRequest(`stateId: The state ${JSON.stringify(body.stateId)} is not a state of this screen.`);
  }
  if (body.captureId !== null) {
    const capture = store.get('captures', body.captureId);
    if (!capture || capture.projectId !== project.id)
      throw badRequest('captureId: This capture is not in this project.');
  }
  const comment = {
    id: `m_${crypto.randomBytes(8).toString('hex')}`,
    projectId: project.id,
    screenId: body.screenId,
    stateId: body.stateId,
    captureId: body.captureId,
    sourceRevision: body.sourceRevision,
    body: body.body,
    pin: body.pin,
    status: 'draft',
    createdAt: nowIso(),
    seq: store.nextSeq(),
  };
  const title = screen.title;
  store.commit([
    { put: 'comments', record: comment },
    ...activityOps(store, project.id, 'comment', `Feedback added on ${title}`),
  ]);
  return publicRecord(comment);
}

const RESOLVABLE = new Set(['draft', 'ready', 'resolved']);

/** Resolves a comment (from draft or ready) or reopens it as a draft. */
export function setCommentStatus(store, commentId, status) {
  const comment = store.get('comments', commentId);
  if (!comment) throw notFound('This comment no longer exists. Refresh and try again.');
  if (comment.status === status) return publicRecord(comment);
  if (status === 'resolved' && !RESOLVABLE.has(comment.status)) {
    throw conflict('Only draft or ready feedback can be resolved; wait for the agent or reopen it first.');
  }
  const updated = { ...comment, status };
  const verb = status === 'resolved' ? 'resolved' : 'reopened';
  store.commit([
    { put: 'comments', record: updated },
    ...activityOps(store, comment.projectId, 'comment', `Feedback ${verb}`),
  ]);
  return publicRecord(updated);
}
