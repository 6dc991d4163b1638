import * as schemas from './schemas.mjs';
import { notFound } from './errors.mjs';
import { connectProject, saveConfig } from './projects.mjs';
import { addComment, setCommentStatus } from './comments.mjs';
import { cancelBatch } from './batches.mjs';
import { createBatch, taskBrief } from './handoff.mjs';
import { taskRoutes } from './task-api.mjs';
import { savePositions, savePosition } from './positions.mjs';
import { taskHistory, taskOutput, captureHistory, requireCapture } from './tasks.mjs';
import { ImageService, sendPng } from './images/service.mjs';
import { publicRecord, publicProject } from './records.mjs';
import { listTools } from './tools.mjs';
import { thumbnailSheetRoute } from './sheets/route.mjs';
import { nativeRoutes } from './native/routes.mjs';
import { transferRoutes } from './archive/routes.mjs';

function etagMatches(header, etag) {
  return typeof header === 'string' && header.split(',').some((tag) => tag.trim() === etag || tag.trim() === '*');
}

/** The engine's HTTP endpoints, each a thin call into a plain function. */
export function buildRoutes(engine) {
  const { store } = engine;
  return [
    {
      method: 'GET',
      path: '/api/workspace',
      handler: async ({ req, res, query, cors }) => {
        const current = engine.snapshotEtag(query.get('projectId'));
        if (etagMatches(req.headers['if-none-match'], current)) {
          res.writeHead(304, { ...cors, ETag: current, 'Cache-Control': 'no-cache' });
          res.end();
        } else {
          const { chunks, length, etag } = await engine.snapshot(query.get('projectId'));
          res.writeHead(200, {
            ...cors,
            ETag: etag,
            'Cache-Control': 'no-cache',
            'Content-Type': 'application/json; charset=utf-8',
            'Content-Length': length,
          });
          for (const chunk of chunks) res.write(chunk);
          res.end();
        }
        return { raw: true };
      },
    },
    {
      method: 'GET',
      path: '/api/events',
      handler: ({ req, res, cors }) => {
        engine.events.attach(req, res, cors);
        return { raw: true };
      },
    },
    {
      method: 'POST',
      path: '/api/projects',
      schema: schemas.newProject,
      handler: async ({ body }) => publicProject(await connectProject(engine, body.root)),
    },
    {
      method: 'POST',
      path: '/api/config',
      schema: schemas.configRequest,
      handler: async ({ body }) =>
        publicProject(await saveConfig(engine, body.projectId, body.config, body.configRevision)),
    },
    {
      method: 'POST',
      path: '/api/positions',
      schema: schemas.positionsRequest,
      handler: ({ body }) => savePositions(store, body),
    },
    {
      method: 'POST',
      path: '/api/position',
      schema: schemas.positionRequest,
      handler: ({ body }) => savePosition(store, body),
    },
    {
      method: 'POST',
      path: '/api/comments',
      schema: schemas.newComment,
      handler: ({ body }) => addComment(store, body),
    },
    {
      method: 'PATCH',
      path: '/api/comments/:id',
      schema: schemas.commentPatch,
      handler: ({ params, body }) => setCommentStatus(store, params.id, body.status),
    },
    {
      method: 'POST',
      path: '/api/capture',
      schema: schemas.captureRequest,
      handler: ({ body }) => engine.jobs.start(body.projectId, body.screenIds),
    },
    {
      method: 'POST',
      path: '/api/cancel',
      schema: schemas.cancelRequest,
      handler: ({ body }) => {
        if (body.kind === 'job') return engine.jobs.cancel(body.id);
        return cancelBatch(store, engine.agents, body.id);
      },
    },
    { method: 'GET', path: '/api/task-history', handler: ({ query }) => taskHistory(engine.tasks, query) },
    { method: 'GET', path: '/api/output/', handler: ({ query }) => taskOutput(engine, query) },
    { method: 'GET', path: '/api/capture-history', handler: ({ query }) => captureHistory(engine.captures, query) },
    {
      method: 'GET',
      path: '/api/capture-record/:id',
      handler: ({ params }) => publicRecord(requireCapture(store, params.id)),
    },
    thumbnailSheetRoute(engine),
    {
      method: 'GET',
      path: '/api/captures/:id/image',
      handler: ({ params, res, cors }) => {
        const capture = requireCapture(store, params.id);
        sendPng(res, engine.images.originalPath(capture.id), cors);
        return { raw: true };
      },
    },
    {
      method: 'GET',
      path: '/api/captures/:id/thumbnail',
      handler: async ({ params, query, res, cors }) => {
        const capture = requireCapture(store, params.id);
        const width = ImageService.checkWidth(query.get('width'));
        sendPng(res, await engine.images.thumbnail(capture.id, width), cors);
        return { raw: true };
      },
    },
    {
      method: 'GET',
      path: '/api/captures/:id/diff',
      handler: async ({ params, res, cors }) => {
        const capture = requireCapture(store, params.id);
        if (!capture.previousId || !store.get('captures', capture.previousId)) {
          throw notFound('This capture has no earlier capture to compare with.');
        }
        sendPng(res, await engine.images.diff(capture.id, capture.previousId), cors);
        return { raw: true };
      },
    },
    { method: 'GET', path: '/api/tools', handler: () => listTools() },
    {
      method: 'POST',
      path: '/api/batches',
      schema: schemas.newBatch,
      handler: ({ body }) => createBatch(engine, engine.requests, 'comments', body),
    },
    {
      method: 'POST',
      path: '/api/setup',
      schema: schemas.setupRequest,
      handler: ({ body }) => createBatch(engine, engine.requests, 'setup', body),
    },
    { method: 'GET', path: '/api/brief/:id', handler: ({ params }) => taskBrief(engine, params.id) },
    ...taskRoutes(engine),
    ...transferRoutes(engine),
    ...nativeRoutes(engine),
  ];
}
