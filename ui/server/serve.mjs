#!/usr/bin/env node
// Serves the built interface to a plain browser during development and end-to-end tests, and
// hands the page the engine's connection record at "/__orvel_connection". It holds the engine
// token, so it binds 127.0.0.1 only and answers only requests addressed to that host by name
// (a page on another origin reaching it through DNS rebinding gets 421).
//
// Usage: node server/serve.mjs [--port N] [--dist DIR]   (port 0, the default, picks a free one)
// Environment: ORVEL_DATA_DIR, where the engine writes connection.json.

import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { homedir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const HERE = fileURLToPath(new URL('.', import.meta.url));

// The desktop shell's policy, with the same-origin connection path allowed as well.
const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' blob: data:",
  "connect-src 'self' http://127.0.0.1:*",
  "font-src 'self'",
  "object-src 'none'",
  "frame-src 'none'",
].join('; ');

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.txt': 'text/plain; charset=utf-8',
};

export function dataDirectory(env = process.env) {
  if (env.ORVEL_DATA_DIR) return env.ORVEL_DATA_DIR;
  const base = env.XDG_DATA_HOME || join(homedir(), '.local', 'share');
  return join(base, 'Quendry');
}

function sendJson(response, status, body) {
  response.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Cache-Control': 'no-store',
  });
  response.end(JSON.stringify(body));
}

function isRunning(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
}

/** The engine's record, or null when there is none or the engine that wrote it has ended. */
async function readConnection(dataDir) {
  try {
    const record = JSON.parse(await readFile(join(dataDir, 'connection.json'), 'utf8'));
    if (!Number.isInteger(record.port) || typeof record.token !== 'string') return null;
    if (Number.isInteger(record.pid) && record.pid > 0 && !isRunning(record.pid)) return null;
    return { port: record.port, token: record.token };
  } catch {
    return null;
  }
}

/** Maps a URL path to a file inside the build folder, or null when it would leave it. */
function fileFor(distDir, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const relative = decoded === '/' ? 'index.html' : decoded.replace(/^\/+/, '');
  const file = resolve(distDir, normalize(relative));
  return file.startsWith(distDir + sep) ? file : null;
}

export function createInterfaceServer({ distDir, dataDir }) {
  const root = resolve(distDir);
  const server = createServer(async (request, response) => {
    const port = server.address()?.port;
    const host = request.headers.host;
    if (host !== `127.0.0.1:${port}` && host !== `localhost:${port}`) {
      return sendJson(response, 421, {
        error: 'This server answers only 127.0.0.1 and localhost.',
      });
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.setHeader('Allow', 'GET, HEAD');
      return sendJson(response, 405, { error: 'Only GET and HEAD are supported.' });
    }
    const urlPath = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;

    if (urlPath === '/__orvel_connection') {
      const record = await readConnection(dataDir);
      if (!record) return sendJson(response, 503, { error: 'The local engine is not running.' });
      return sendJson(response, 200, record);
    }

    const file = fileFor(root, urlPath);
    let body;
    try {
      if (!file || !(await stat(file)).isFile()) throw new Error('not a file');
      body = await readFile(file);
    } catch {
      return sendJson(response, 404, { error: 'Not found.' });
    }
    const type = CONTENT_TYPES[extname(file).toLowerCase()] ?? 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Content-Length': body.length };
    if (type.startsWith('text/html')) {
      headers['Content-Security-Policy'] = CONTENT_SECURITY_POLICY;
      headers['Cache-Control'] = 'no-store';
    }
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return server;
}

async function main() {
  const { values } = parseArgs({
    options: {
      port: { type: 'string', default: process.env.PORT ?? '0' },
      dist: { type: 'string', default: join(HERE, '..', 'dist') },
    },
  });
  const port = Number(values.port);
  if (!Number.isInteger(port) || port < 0 || port > 65_535) {
    console.error(`serve: invalid port "${values.port}"`);
    process.exit(2);
  }
  const distDir = resolve(values.dist);
  try {
    await stat(join(distDir, 'index.html'));
  } catch {
    console.error(`serve: ${join(distDir, 'index.html')} is missing; run "npm run build" first`);
    process.exit(1);
  }
  const dataDir = dataDirectory();
  const server = createInterfaceServer({ distDir, dataDir });
  server.listen(port, '127.0.0.1', () => {
    console.log(
      `Quendry interface on http://127.0.0.1:${server.address().port}/ (data: ${dataDir})`,
    );
  });
  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main();
}
