import { object, text } from '../validate.mjs';

const projectRequest = object({ projectId: text({ min: 1, max: 200 }) });

/** The live native canvas endpoints. */
export function nativeRoutes(engine) {
  return [
    {
      method: 'POST',
      path: '/api/native/open',
      schema: projectRequest,
      handler: ({ body }) => engine.native.open(body.projectId),
    },
    {
      method: 'POST',
      path: '/api/native/close',
      schema: projectRequest,
      handler: ({ body }) => engine.native.close(body.projectId),
    },
    {
      method: 'GET',
      path: '/api/native/output',
      handler: ({ query }) => engine.native.output(query.get('projectId') ?? ''),
    },
  ];
}
