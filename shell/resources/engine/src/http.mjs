import crypto from 'node:crypto';
import { ApiFailure, badRequest } from './errors.mjs';
import { validate } from './validate.mjs';

const MAX_BODY_BYTES = 8 * 1024 * 1024;
const ALLOWED_METHODS = 'GET, POST, PATCH';
// If-None-Match rides on every conditional refresh of the workspace.
const ALLOWED_HEADERS = 'Authorization, Content-Type, If-None-Match';
const EXPOSED_HEADERS = 'ETag, Retry-After';

/** The interface's page origins: the desktop shell's scheme and local dev servers. */
export function isAllowedOrigin(origin) {
  if (origin === 'quendry://localhost') return true;
  return /^http:\/\/(127\.0\.0\.1|localhost):\d{1,5}$/.test(origin);
}

export function isAllowedHost(host, port) {
  return host === `127.0.0.1:${port}` || host === `localhost:${port}`;
}

function tokenMatches(header, token) {
  const expected = Buffer.from(`Bearer ${token}`);
  const given = Buffer.from(header ?? '');
  return given.length === expected.length && crypto.timingSafeEqual(given, expected);
}

export function sendJson(res, status, body, headers = {}) {
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
    ...headers,
  });
  res.end(text);
}

function sendError(res, status, message, headers = {}) {
  sendJson(res, status, { error: message }, headers);
}

async function readJsonBody(req) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > MAX_BODY_BYTES) throw new ApiFailure(413, 'The request body is too large.');
    chunks.push(chunk);
  }
  const raw = Buffer.concat(chunks).toString('utf8');
  if (raw.trim() === '') throw badRequest('The request needs a JSON body.');
  try {
    return JSON.parse(raw);
  } catch {
    throw badRequest('The request body is not valid JSON.');
  }
}

/** Matches "/a/:b/c" patterns; parameters are URL-decoded. */
function compile(pattern) {
  const names = [];
  const source = pattern.replace(/:(\w+)/g, (_, name) => {
    names.push(name);
    return '([^/]+)';
  });
  const regex = new RegExp(`^${source}$`);
  return (pathname) => {
    const match = regex.exec(pathname);
    if (!match) return null;
    const params = {};
    try {
      names.forEach((name, i) => {
        params[name] = decodeURIComponent(match[i + 1]);
      });
    } catch {
      return null;
    }
    return params;
  };
}

/**
 * Builds the request listener: Host check, CORS, bearer token, routing, JSON
 * bodies validated against the route's schema, and JSON errors for every failure.
 * Routes (or a promise of them, which checked requests wait for):
 * {method, path, schema?, auth?, handler(ctx)}, where auth(authorization) answers
 * the `task` that a route of its own token serves, or null; a handler returns a JSON value, or
 * {raw: true} when it wrote the response itself. `store` (or a promise of it)
 * holds every answer of a request during which it changed until the change is
 * on disk, so that nothing answered can be lost.
 */
export function createRequestListener({ token, port, routes, store, log = () => {} }) {
  const table = Promise.resolve(routes).then((list) => list.map((route) => ({ ...route, match: compile(route.path) })));
  const records = Promise.resolve(store);
  records.catch(() => {});
  // Whoever supplied the routes reports their failure; requests then answer 500.
  table.catch(() => {});
  return async (req, res) => {
    const origin = req.headers.origin;
    const cors = {};
    try {
      if (!isAllowedHost(req.headers.host, port())) {
        return sendError(res, 421, 'This request was sent to the wrong host; use 127.0.0.1 with the engine port.');
      }
      if (origin !== undefined) {
        if (!isAllowedOrigin(origin)) return sendError(res, 403, 'Requests from this page origin are not allowed.');
        Object.assign(cors, {
          'Access-Control-Allow-Origin': origin,
          'Access-Control-Expose-Headers': EXPOSED_HEADERS,
          Vary: 'Origin',
        });
      }
      if (req.method === 'OPTIONS') {
        if (origin === undefined) return sendError(res, 400, 'A preflight request needs an Origin header.');
        res.writeHead(204, {
          ...cors,
          'Access-Control-Allow-Methods': ALLOWED_METHODS,
          'Access-Control-Allow-Headers': ALLOWED_HEADERS,
          'Access-Control-Max-Age': '600',
        });
        return res.end();
      }
      const authorization = req.headers.authorization;
      const engineToken = tokenMatches(authorization, token);
      const refuse = () =>
        sendError(res, 401, 'The request is missing the engine token. Reconnect to the engine.', cors);
      if (!engineToken && !authorization?.startsWith('Bearer ')) return refuse();
      const compiled = await table;
      const url = new URL(req.url, 'http://engine.invalid');
      let methodMismatch = false;
      for (const route of compiled) {
        const params = route.match(url.pathname);
        if (!params) continue;
        if (route.method !== '*' && route.method !== req.method) {
          methodMismatch = true;
          continue;
        }
        // A route with its own `auth` opens with the token that it accepts, and only with that.
        const task = route.auth ? route.auth(authorization) : null;
        if (!route.auth && !engineToken) return refuse();
        if (route.auth && !task)
          return sendError(res, 401, 'This endpoint needs the token of a running agent task.', cors);
        let body;
        if (route.schema) {
          const checked = validate(route.schema, await readJsonBody(req));
          if (!checked.ok) throw badRequest(checked.error);
          body = checked.value;
        }
        const saved = await records;
        const before = saved.revision;
        let result;
        try {
          result = await route.handler({ req, res, params, query: url.searchParams, body, cors, task });
        } finally {
          if (saved.revision !== before) await saved.durable();
        }
        if (result && result.raw) return undefined;
        return sendJson(res, 200, result ?? { ok: true }, cors);
      }
      if (!engineToken) return refuse();
      if (methodMismatch) return sendError(res, 405, `${req.method} is not supported on ${url.pathname}.`, cors);
      return sendError(res, 404, `There is no engine endpoint ${url.pathname}.`, cors);
    } catch (error) {
      if (error instanceof ApiFailure)
        return sendError(res, error.status, error.message, { ...cors, ...error.headers });
      log(`request failed: ${req.method} ${req.url}: ${error.stack ?? error}`);
      if (res.headersSent) return res.destroy();
      return sendError(res, 500, 'The engine hit an unexpected problem. Try again.', cors);
    }
  };
}
