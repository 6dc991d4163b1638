// Handing feedback (POST /batches) or a project's setup (POST /setup) to an
// agent, and the brief of a task (GET /brief/{id}).
import crypto from 'node:crypto';
import { badRequest, conflict, notFound } from './errors.mjs';
import { requireProject } from './projects.mjs';
import { nowIso, publicJob } from './records.mjs';
import { activityOps, plural } from './activities.mjs';
import { agentLabel } from './agent-commands.mjs';
import { findTool, toolFolders } from './tools.mjs';
import { buildBrief } from './brief.mjs';

const sameList = (a, b) => a.length === b.length && a.every((item, i) => item === b[i]);

/** Batches by the request that made them: project, kind and request id. */
export class RequestIndex {
  constructor(store) {
    this.map = new Map();
    for (const batch of store.values('batches')) {
      if (batch.requestId !== undefined) this.map.set(this.#key(batch), batch.id);
    }
  }

  #key({ projectId, kind, requestId }) {
    return JSON.stringify([projectId, kind, requestId]);
  }

  find(request) {
    return this.map.get(this.#key(request));
  }

  add(batch) {
    this.map.set(this.#key(batch), batch.id);
  }
}

function checkAgent(project, agent) {
  if (agent === 'export') return;
  const label = agentLabel(agent);
  if (project.imported) throw conflict(`${label} cannot work on an imported snapshot; choose Task Brief.`);
  if (!findTool(agent, toolFolders())) {
    throw conflict(
      `${label} is not installed on this machine (looked for "${agent}" on the PATH, in ~/.local/bin and in npm's global bin folder).`,
    );
  }
}

/** The drafts of this project that the ids name, each once, in the order given. */
function draftsOf(store, project, commentIds) {
  return [...new Set(commentIds)].map((id, i) => {
    const comment = store.get('comments', id);
    if (!comment || comment.projectId !== project.id) {
      throw badRequest(
        `commentIds.${i}: The comment ${JSON.stringify(id)} is not in this project. Refresh and try again.`,
      );
    }
    if (comment.status !== 'draft') {
      throw conflict(`commentIds.${i}: The comment ${JSON.stringify(id)} is not a draft any more (${comment.status}).`);
    }
    return comment;
  });
}

function briefOf(engine, batch, project) {
  return buildBrief({
    batch,
    project,
    comments: batch.commentIds.map((id) => engine.store.get('comments', id)).filter(Boolean),
    imagePath: (captureId) => engine.images.originalPath(captureId),
  });
}

/**
 * Creates a batch of `kind` "comments" or "setup" from a checked request body.
 * A request id already used for this kind in this project answers the batch it
 * made, as it is now, and starts nothing; the same id with another agent,
 * comment list or instruction is refused. Check and insert happen in one turn
 * of the event loop, so that two identical requests make one batch.
 */
export function createBatch(engine, requests, kind, body) {
  const { store } = engine;
  const commentIds = kind === 'setup' ? [] : [...new Set(body.commentIds)];
  const request = { projectId: body.projectId, kind, requestId: body.requestId };
  const earlier = store.get('batches', requests.find(request));
  if (earlier) {
    if (
      earlier.agent !== body.agent ||
      earlier.instruction !== body.instruction ||
      !sameList(earlier.commentIds, commentIds)
    ) {
      throw conflict('This request id was already used for a different hand-off. Close the dialog and send again.');
    }
    return publicJob(earlier);
  }
  const project = requireProject(store, body.projectId);
  checkAgent(project, body.agent);
  const comments = draftsOf(store, project, commentIds);
  const exported = body.agent === 'export';
  const batch = {
    id: `b_${crypto.randomBytes(8).toString('hex')}`,
    projectId: project.id,
    agent: body.agent,
    kind,
    status: exported ? 'exported' : 'queued',
    commentIds,
    instruction: body.instruction,
    requestId: body.requestId,
    createdAt: nowIso(),
    seq: store.nextSeq(),
  };
  if (exported) batch.output = briefOf(engine, batch, project);
  const subject = kind === 'setup' ? 'the project setup' : plural(comments.length, 'comment');
  store.commit([
    { put: 'batches', record: batch },
    ...comments.map((comment) => ({ put: 'comments', record: { ...comment, status: 'sent', batchId: batch.id } })),
    // A live task's activities come when it starts and ends.
    ...(exported ? activityOps(store, project.id, 'agent', `Task brief prepared for ${subject}`) : []),
  ]);
  requests.add(batch);
  if (!exported) engine.agents.pump(project.id);
  return publicJob(batch);
}

/** GET /brief/{id}: an exported task's brief as it was made; a live task's as it reads now. */
export function taskBrief(engine, batchId) {
  const batch = engine.store.get('batches', batchId);
  if (!batch) throw notFound('This agent task does not exist.');
  if (batch.agent === 'export') return { text: batch.output ?? '' };
  const project = requireProject(engine.store, batch.projectId);
  return { text: briefOf(engine, batch, project) };
}
