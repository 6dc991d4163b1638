import http from 'node:http';
import path from 'node:path';
import { createRequestListener } from './http.mjs';
import { readJournals } from './store/load.mjs';
import { newToken, writeConnectionRecord } from './connection.mjs';

/**
 * Starts the engine on 127.0.0.1 with a system-chosen port. The connection
 * record is written as soon as the server accepts requests; the rest (modules,
 * state, demo project) loads after it, and requests wait for it. Only the
 * journals, bounded by compaction, are checked first, so that a damaged one
 * fails the start before the shell takes this engine as ready. `mark(name)`
 * notes each start-up milestone. Answers {port, token, ready, close()}, where
 * `ready` settles once requests are served, or fails when the state cannot load.
 */
export async function startEngine({ dataDir, log = console.log, heartbeatMs, demoProject, mark = () => {} }) {
  const journals = await readJournals(path.join(dataDir, 'store'));
  mark('journals');
  const token = newToken();
  let port = 0;
  let services = null;
  let closing = false;
  let opening;
  const opened = new Promise((resolve) => {
    opening = resolve;
  });
  const server = http.createServer(
    createRequestListener({
      token,
      port: () => port,
      routes: opened.then((s) => s.routes),
      store: opened.then((s) => s.store),
      log,
    }),
  );
  server.keepAliveTimeout = 5000;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  port = server.address().port;
  writeConnectionRecord(dataDir, { pid: process.pid, port, token });
  mark('record');
  log(`engine listening on 127.0.0.1:${port}`);

  opening(
    import('./services.mjs').then((module) =>
      module.openServices({ dataDir, port, journals, log, heartbeatMs, demoProject, mark }),
    ),
  );
  const ready = opened.then((opened) => {
    services = opened;
    mark('ready');
    if (closing) return;
    // Hashing every project's sources may take a while: requests need not wait for it.
    services
      .watchSources()
      .then(() => mark('sources'))
      .catch((error) => log(`source scan failed: ${error.stack ?? error}`));
  });

  const close = async () => {
    if (closing) return;
    closing = true;
    await ready.catch(() => {});
    await services?.close();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  };
  return { port, token, ready, close };
}
