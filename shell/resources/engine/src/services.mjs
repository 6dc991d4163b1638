import path from 'node:path';
import crypto from 'node:crypto';
import { Store } from './store.mjs';
import { removeTempFiles } from './store/files.mjs';
import { CaptureIndex } from './capture-index.mjs';
import { TaskIndex } from './task-index.mjs';
import { EventHub } from './events.mjs';
import { buildSnapshot, staleScreens } from './workspace.mjs';
import { SnapshotCache } from './snapshot-cache.mjs';
import { buildRoutes } from './routes.mjs';
import { WorkerPool } from './images/pool.mjs';
import { ImageService } from './images/service.mjs';
import { CaptureJobs } from './jobs.mjs';
import { NativePreviews } from './native/previews.mjs';
import { AgentTasks } from './agents.mjs';
import { RequestIndex } from './handoff.mjs';
import { SourceTracker } from './sources.mjs';
import { ProjectWatcher } from './watch.mjs';
import { projectList, connectProject } from './projects.mjs';
import { activityOps, plural } from './activities.mjs';
import { sweepStages } from './archive/stage.mjs';

/**
 * Everything behind the HTTP server: the store, captures and images, events,
 * the workspace snapshot and source watching. Answers {routes, store,
 * watchSources(), close()} once the store is loaded and requests can be served.
 */
export async function openServices({ dataDir, port, journals, log, heartbeatMs, demoProject, mark }) {
  const captures = new CaptureIndex();
  const tasks = { batches: new TaskIndex(), jobs: new TaskIndex() };
  const [store] = await Promise.all([
    Store.open(path.join(dataDir, 'store'), { journals, log, indexes: { captures, ...tasks } }),
    // Interrupted atomic writes of earlier runs; the store folder sees to its own.
    ...['', 'captures', 'derived'].map((folder) => removeTempFiles(path.join(dataDir, folder))),
  ]);
  mark('store');
  const pool = new WorkerPool(2);
  const engine = {
    dataDir,
    port,
    store,
    captures,
    tasks,
    pool,
    log,
    closing: false,
    events: new EventHub({ heartbeatMs }),
    images: new ImageService({ dataDir, pool }),
    sources: new SourceTracker(),
    watchers: new Map(),
  };
  await sweepStages(dataDir, store, (id) => engine.images.originalPath(id));
  const fingerprint = (projectId, screenId) => engine.sources.get(projectId, screenId);
  /** The ids of the project's screens that need a capture. */
  const staleIds = (project) =>
    [...staleScreens(project, captures.states(project.id), fingerprint)].filter(([, stale]) => stale).map(([id]) => id);
  /** The workspace snapshot of a project scope as it is now. */
  const workspace = (projectId) =>
    buildSnapshot(
      {
        revision: store.revision,
        projects: projectList(store),
        captureStates: (id) => captures.states(id),
        comments: [...store.values('comments')],
        jobs: [...store.values('jobs')],
        batches: [...store.values('batches')],
        activities: [...store.values('activities')],
        positions: [...store.values('positions')],
        fingerprint,
      },
      projectId,
    );
  const snapshots = new SnapshotCache(crypto.randomBytes(4).toString('hex'));
  engine.snapshotEtag = (projectId) => snapshots.etag(store.revision, projectId);
  engine.snapshot = (projectId) =>
    snapshots.get(store.revision, projectId, () => engine.native.decorate(workspace(projectId), projectId));
  engine.jobs = new CaptureJobs(engine);
  engine.jobs.recover();
  engine.native = new NativePreviews(engine);
  engine.agents = new AgentTasks(engine);
  engine.agents.recover();
  engine.requests = new RequestIndex(store);
  store.onChange((revision) => engine.events.publish(revision));

  /** Source changes found by the watcher: mark screens, tell the user, capture if asked. */
  const sourcesChanged = async (projectId) => {
    const project = store.get('projects', projectId);
    if (!project || engine.closing) return;
    const changed = await engine.sources.refresh(project);
    if (changed.length === 0 || engine.closing) return;
    engine.native.sourcesChanged(projectId);
    const titles = project.config.screens.filter((s) => changed.includes(s.id)).map((s) => s.title);
    const shown = titles.slice(0, 3).join(', ') + (titles.length > 3 ? ` and ${titles.length - 3} more` : '');
    store.commit(activityOps(store, projectId, 'source', `Source changed: ${shown}`));
    const { config } = project;
    if (config.autoCapture && config.capture && !engine.jobs.hasQueued(projectId)) {
      const stale = staleIds(project);
      if (stale.length > 0) {
        engine.jobs.start(projectId, stale);
        log(`auto-capture of ${plural(stale.length, 'screen')} in ${project.name}`);
      }
    }
  };

  /**
   * After a project is added or its configuration changes, and at start: hash
   * its sources and watch them. Fingerprints live in memory only; a change
   * is committed, so that clients refresh, only when it changes what is stale.
   */
  engine.projectChanged = async (project) => {
    engine.watchers.get(project.id)?.close();
    engine.watchers.delete(project.id);
    if (project.imported || !project.root) return;
    const before = staleIds(project).join('\u0000');
    await engine.sources.refresh(project);
    if (staleIds(project).join('\u0000') !== before) store.commit();
    engine.watchers.set(
      project.id,
      new ProjectWatcher(project, () =>
        sourcesChanged(project.id).catch((error) => log(`source refresh failed: ${error.stack ?? error}`)),
      ),
    );
  };

  if (demoProject && store.size('projects') === 0) {
    try {
      await connectProject(engine, demoProject);
      log(`connected the demo project ${demoProject}`);
    } catch (error) {
      log(`the demo project ${demoProject} could not be connected: ${error.message}`);
    }
  }

  let watching = Promise.resolve();
  /** Hashes every project's sources and starts watching them; may take a while on large projects. */
  const watchSources = () => {
    watching = (async () => {
      for (const project of projectList(store)) {
        if (engine.closing) return;
        if (!engine.watchers.has(project.id)) await engine.projectChanged(project);
      }
    })();
    return watching;
  };

  const close = async () => {
    engine.closing = true;
    await watching.catch(() => {});
    for (const watcher of engine.watchers.values()) watcher.close();
    engine.jobs.cancelAll();
    engine.agents.cancelAll();
    await Promise.all([engine.jobs.idle(), engine.agents.idle()]);
    await engine.native.stopAll();
    engine.events.close();
    await pool.close();
    await store.close();
  };
  return { routes: buildRoutes(engine), store, watchSources, close };
}
