import http from 'node:http';
import path from 'node:path';
import crypto from 'node:crypto';
import { Store } from './store.mjs';
import { EventHub } from './events.mjs';
import { SnapshotCache, buildSnapshot } from './workspace.mjs';
import { createRequestListener } from './http.mjs';
import { buildRoutes } from './routes.mjs';
import { newToken, writeConnectionRecord } from './connection.mjs';
import { WorkerPool } from './images/pool.mjs';
import { ImageService } from './images/service.mjs';
import { CaptureJobs } from './jobs.mjs';
import { SourceTracker } from './sources.mjs';
import { ProjectWatcher } from './watch.mjs';
import { projectList, connectProject } from './projects.mjs';
import { activityOps, plural } from './activities.mjs';

/**
 * Starts the engine on 127.0.0.1 with a system-chosen port and writes the
 * connection record once it accepts requests. Answers {port, token, close()}.
 */
export async function startEngine({ dataDir, log = console.log, heartbeatMs, demoProject }) {
  const bootId = crypto.randomBytes(4).toString('hex');
  const store = new Store(path.join(dataDir, 'store'));
  const pool = new WorkerPool(2);
  const engine = {
    dataDir,
    store,
    pool,
    log,
    closing: false,
    events: new EventHub({ heartbeatMs }),
    images: new ImageService({ dataDir, pool }),
    sources: new SourceTracker(),
    watchers: new Map(),
  };
  const snapshots = new SnapshotCache(bootId);
  engine.snapshot = (projectId) =>
    snapshots.get(store.revision, projectId, () =>
      buildSnapshot(
        {
          revision: store.revision,
          projects: projectList(store),
          captures: [...store.values('captures')],
          comments: [...store.values('comments')],
          jobs: [...store.values('jobs')],
          batches: [...store.values('batches')],
          activities: [...store.values('activities')],
          positions: [...store.values('positions')],
          fingerprint: (project, screen) => engine.sources.get(project, screen),
        },
        projectId,
      ),
    );
  engine.jobs = new CaptureJobs(engine);
  engine.jobs.recover();
  store.onChange((revision) => engine.events.publish(revision));

  /** Source changes found by the watcher: mark screens, tell the user, capture if asked. */
  const sourcesChanged = async (projectId) => {
    const project = store.get('projects', projectId);
    if (!project || engine.closing) return;
    const changed = await engine.sources.refresh(project);
    if (changed.length === 0 || engine.closing) return;
    const titles = project.config.screens.filter((s) => changed.includes(s.id)).map((s) => s.title);
    const shown = titles.slice(0, 3).join(', ') + (titles.length > 3 ? ` and ${titles.length - 3} more` : '');
    store.commit(activityOps(store, projectId, 'source', `Source changed: ${shown}`));
    const { config } = project;
    if (config.autoCapture && config.capture && !engine.jobs.hasQueued(projectId)) {
      const stale = JSON.parse(engine.snapshot(projectId).body)
        .screens.filter((s) => s.stale)
        .map((s) => s.id);
      if (stale.length > 0) {
        engine.jobs.start(projectId, stale);
        log(`auto-capture of ${plural(stale.length, 'screen')} in ${project.name}`);
      }
    }
  };

  /** After a project is added or its configuration changes: hash its sources and watch them. */
  engine.projectChanged = async (project) => {
    engine.watchers.get(project.id)?.close();
    engine.watchers.delete(project.id);
    if (project.imported || !project.root) return;
    const changed = await engine.sources.refresh(project);
    if (changed.length > 0) store.commit();
    engine.watchers.set(
      project.id,
      new ProjectWatcher(project, () =>
        sourcesChanged(project.id).catch((error) => log(`source refresh failed: ${error.stack ?? error}`)),
      ),
    );
  };

  const token = newToken();
  let port = 0;
  const server = http.createServer(
    createRequestListener({ token, port: () => port, routes: buildRoutes(engine), log }),
  );
  server.keepAliveTimeout = 5000;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  port = server.address().port;

  if (demoProject && store.size('projects') === 0) {
    try {
      await connectProject(engine, demoProject);
      log(`connected the demo project ${demoProject}`);
    } catch (error) {
      log(`the demo project ${demoProject} could not be connected: ${error.message}`);
    }
  }
  writeConnectionRecord(dataDir, { pid: process.pid, port, token });
  log(`engine listening on 127.0.0.1:${port}`);
  // Hashing every project's sources may take a while: the shell should not wait for it.
  const watching = (async () => {
    for (const project of projectList(store)) {
      if (engine.closing) return;
      if (!engine.watchers.has(project.id)) await engine.projectChanged(project);
    }
  })().catch((error) => log(`source scan failed: ${error.stack ?? error}`));

  const close = async () => {
    if (engine.closing) return;
    engine.closing = true;
    await watching;
    for (const watcher of engine.watchers.values()) watcher.close();
    engine.jobs.cancelAll();
    await engine.jobs.idle();
    engine.events.close();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await pool.close();
    store.close();
  };
  return { port, token, close };
}
