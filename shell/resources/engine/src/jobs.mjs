import fs from 'node:fs';
import fsp from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';
import { badRequest, conflict, notFound } from './errors.mjs';
import { requireProject, writeProjectConfig, withConfig } from './projects.mjs';
import { nowIso, publicJob } from './records.mjs';
import { activityOps, plural } from './activities.mjs';
import { OutputBuffer } from './output.mjs';
import { ControlStripper, clean } from './control-text.mjs';
import { runCommand, describeFailure } from './runner.mjs';
import { readManifest, mergeEdges } from './manifest.mjs';
import { syncDir } from './fsatomic.mjs';
import { fingerprintFiles, screenSources } from './fingerprint.mjs';
import { statesAsked, watchProgress } from './capture-progress.mjs';

export const ACTIVE = new Set(['queued', 'building', 'capturing']);

const newId = (prefix) => `${prefix}_${crypto.randomBytes(8).toString('hex')}`;

/** Copies an image into the store, the user's alone, and flushes it before its record is committed. */
async function copyDurably(from, to) {
  const tmp = `${to}.${crypto.randomBytes(4).toString('hex')}.tmp`;
  await fsp.copyFile(from, tmp);
  const handle = await fsp.open(tmp, 'r');
  try {
    // A copy takes its source's mode.
    await handle.chmod(0o600);
    await handle.sync();
  } finally {
    await handle.close();
  }
  await fsp.rename(tmp, to);
}

async function mapLimit(items, limit, fn) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const i = next;
      next += 1;
      results[i] = await fn(items[i]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  return results;
}

/** PNG width and height from the header, without decoding. */
function pngSize(buffer) {
  return buffer.length >= 24 ? `${buffer.readUInt32BE(16)}x${buffer.readUInt32BE(20)}` : '';
}

/** Whether two PNG files show the same pixels: equal bytes or sizes decide without decoding. */
async function samePixels(pool, a, b) {
  const [left, right] = await Promise.all([fsp.readFile(a), fsp.readFile(b)]);
  if (left.equals(right)) return true;
  if (pngSize(left) !== pngSize(right)) return false;
  return pool.run('same', { a, b }).then(
    (result) => result.same,
    () => false,
  );
}

/**
 * Capture jobs: queued, then "building" while the build command runs, then
 * "capturing" while the capture command runs, then complete, failed or
 * cancelled. One job runs at a time per project; others wait in order.
 */
export class CaptureJobs {
  constructor(engine) {
    this.engine = engine;
    this.live = new Map();
    this.runningProjects = new Set();
    this.workDir = path.join(engine.dataDir, 'work');
    fs.rmSync(this.workDir, { recursive: true, force: true });
    fs.mkdirSync(this.workDir, { recursive: true, mode: 0o700 });
  }

  get store() {
    return this.engine.store;
  }

  /** Jobs that were active when the engine stopped can no longer finish. */
  recover() {
    const ops = [];
    for (const job of this.store.values('jobs')) {
      if (ACTIVE.has(job.status)) {
        ops.push({
          put: 'jobs',
          record: { ...job, status: 'failed', error: 'The engine stopped before this capture finished.' },
        });
      }
    }
    if (ops.length === 0) return;
    try {
      this.store.commit(ops);
    } catch (error) {
      // Reads still work on a full disk; the next start tries again.
      this.engine.log(`interrupted capture jobs could not be marked failed: ${error.message}`);
    }
  }

  start(projectId, screenIds) {
    const project = requireProject(this.store, projectId);
    if (project.imported) throw conflict('Imported snapshots cannot be captured.');
    if (!project.config.capture) throw conflict('This project has no capture command. Set one up in Project Settings.');
    const known = new Set(project.config.screens.map((s) => s.id));
    const ids = screenIds ?? [...known];
    ids.forEach((id, i) => {
      if (!known.has(id)) throw badRequest(`screenIds.${i}: The screen ${JSON.stringify(id)} is not in this project.`);
    });
    if (ids.length === 0) throw conflict('This project has no screens to capture.');
    const job = {
      id: newId('j'),
      projectId,
      status: 'queued',
      screenIds: [...new Set(ids)],
      createdAt: nowIso(),
      seq: this.store.nextSeq(),
    };
    this.store.commit([{ put: 'jobs', record: job }]);
    this.#pump(projectId);
    return publicJob(job);
  }

  hasQueued(projectId) {
    return [...this.store.values('jobs')].some((job) => job.projectId === projectId && job.status === 'queued');
  }

  cancel(jobId) {
    const job = this.store.get('jobs', jobId);
    if (!job) throw notFound('This capture job does not exist.');
    if (!ACTIVE.has(job.status)) throw conflict(`This capture job has already ended (${job.status}).`);
    const live = this.live.get(jobId);
    if (live) {
      live.controller.abort();
    } else {
      this.#finish(job, { status: 'cancelled' }, 'Capture cancelled');
    }
    return publicJob(this.store.get('jobs', jobId));
  }

  output(jobId) {
    const job = this.store.get('jobs', jobId);
    if (!job) throw notFound('This capture job does not exist.');
    const live = this.live.get(jobId);
    return live ? live.output.toString() : (job.output ?? '');
  }

  async idle() {
    while (this.live.size > 0) await new Promise((resolve) => setTimeout(resolve, 20));
  }

  cancelAll() {
    for (const live of this.live.values()) live.controller.abort();
  }

  #pump(projectId) {
    if (this.runningProjects.has(projectId) || this.engine.closing) return;
    const next = [...this.store.values('jobs')]
      .filter((job) => job.projectId === projectId && job.status === 'queued')
      .sort((a, b) => a.seq - b.seq)[0];
    if (!next) return;
    this.runningProjects.add(projectId);
    this.#run(next)
      .catch((error) => {
        this.engine.log(`capture job ${next.id} failed unexpectedly: ${error.stack ?? error}`);
        const job = this.store.get('jobs', next.id);
        if (!ACTIVE.has(job.status)) return;
        try {
          this.#finish(job, { status: 'failed', error: `The capture could not finish: ${error.message}` });
        } catch (failure) {
          // A store that takes no writes (a full disk) leaves it active until the next start fails it.
          this.engine.log(`capture job ${next.id} could not be marked failed: ${failure.message}`);
        }
      })
      .finally(() => {
        this.live.delete(next.id);
        this.runningProjects.delete(projectId);
        this.#pump(projectId);
      });
  }

  #update(jobId, changes) {
    const live = this.live.get(jobId);
    const job = { ...this.store.get('jobs', jobId), ...changes };
    if (live) job.output = live.output.toString();
    this.store.commit([{ put: 'jobs', record: job }]);
    return job;
  }

  #finish(job, changes, message, extraOps = []) {
    const live = this.live.get(job.id);
    const record = { ...this.store.get('jobs', job.id), ...changes };
    if (live) record.output = live.output.toString();
    const text = message ?? (changes.error ? `Capture failed: ${changes.error}` : 'Capture ended');
    this.store.commit([
      ...extraOps,
      { put: 'jobs', record },
      ...activityOps(this.store, job.projectId, 'capture', text),
    ]);
  }

  async #run(queued) {
    const controller = new AbortController();
    const output = new OutputBuffer();
    this.live.set(queued.id, { controller, output });
    const project = this.store.get('projects', queued.projectId);
    if (!project || !project.config.capture) {
      this.#finish(queued, { status: 'failed', error: 'The project or its capture command was removed.' });
      return;
    }
    const { config, root } = project;
    const env = {
      ...process.env,
      ORVEL_PROJECT_ROOT: root,
      ORVEL_CAPTURE_SCREENS: JSON.stringify(queued.screenIds),
    };
    const run = async (label, command, extraEnv = {}) => {
      // Build output is shown as plain text: colours and other terminal sequences go.
      output.append(clean(`$ ${[command.program, ...command.args].join(' ')}\n`));
      const stripper = new ControlStripper();
      const result = await runCommand(command, {
        cwd: root,
        env: { ...env, ...extraEnv },
        signal: controller.signal,
        onOutput: (chunk) => output.append(stripper.push(chunk)),
      });
      output.append(stripper.end());
      return { result, failure: describeFailure(label, command, result) };
    };
    const cancelled = () => this.#finish(queued, { status: 'cancelled' }, 'Capture cancelled');

    if (config.build) {
      this.#update(queued.id, { status: 'building' });
      const { result, failure } = await run('build', config.build);
      if (result.cancelled) return cancelled();
      if (failure) return this.#finish(queued, { status: 'failed', error: failure });
    }
    const outputDir = path.join(this.workDir, queued.id);
    fs.mkdirSync(outputDir, { recursive: true, mode: 0o700 });
    try {
      const total = statesAsked(config, queued.screenIds);
      this.#update(queued.id, { status: 'capturing', progress: { done: 0, total } });
      const revisions = new Map();
      for (const screen of config.screens) {
        if (queued.screenIds.includes(screen.id))
          revisions.set(screen.id, await fingerprintFiles(root, screenSources(config, screen)));
      }
      const stopCounting = watchProgress(outputDir, total, (progress) => {
        try {
          this.#update(queued.id, { progress });
        } catch (error) {
          this.engine.log(`progress of capture job ${queued.id} could not be saved: ${error.message}`);
        }
      });
      const { result, failure } = await run('capture', config.capture, { ORVEL_CAPTURE_OUTPUT: outputDir }).finally(
        stopCounting,
      );
      if (result.cancelled) return cancelled();
      if (config.cleanup) {
        const cleanup = await run('cleanup', config.cleanup);
        if (cleanup.result.cancelled) return cancelled();
        if (cleanup.failure) output.append(`${cleanup.failure}\n`);
      }
      if (failure) return this.#finish(queued, { status: 'failed', error: failure });
      const manifest = await readManifest(outputDir, project);
      if (manifest.error) return this.#finish(queued, { status: 'failed', error: manifest.error });
      await this.#store(queued, project, manifest, revisions, controller.signal);
    } finally {
      // Thousands of images, maybe: removed off the event loop.
      await fsp.rm(outputDir, { recursive: true, force: true });
    }
  }

  async #store(job, project, manifest, revisions, signal) {
    const { pool, images } = this.engine;
    const files = [...new Set(manifest.captures.map((entry) => entry.path))];
    const unreadable = await mapLimit(files, 4, (file) =>
      pool.run('inspect', { file }).then(
        () => null,
        (error) => ({ file, error }),
      ),
    );
    const bad = unreadable.find(Boolean);
    if (bad) {
      const i = manifest.captures.findIndex((entry) => entry.path === bad.file);
      const name = manifest.captures[i].file;
      return this.#finish(job, {
        status: 'failed',
        error: `manifest.json: captures.${i}.file: ${name} is not a readable PNG image (${bad.error.message}).`,
      });
    }
    if (signal.aborted) return this.#finish(job, { status: 'cancelled' }, 'Capture cancelled');
    const previous = new Map();
    for (const list of this.engine.captures.states(project.id)) {
      const newest = list[list.length - 1];
      previous.set(`${newest.screenId}\u0000${newest.stateId}`, newest);
    }
    for (const entry of manifest.captures) {
      if (!revisions.has(entry.screenId)) {
        const screen = project.config.screens.find((s) => s.id === entry.screenId);
        revisions.set(entry.screenId, await fingerprintFiles(project.root, screenSources(project.config, screen)));
      }
    }
    const now = nowIso();
    const records = manifest.captures.map((entry) => {
      const key = `${entry.screenId}\u0000${entry.stateId}`;
      const before = previous.get(key);
      const record = {
        id: newId('c'),
        projectId: project.id,
        screenId: entry.screenId,
        stateId: entry.stateId,
        status: entry.verified ? 'verified' : 'captured',
        changed: false,
        createdAt: now,
        previousId: before ? before.id : null,
        sourceRevision: revisions.get(entry.screenId),
        platform: entry.platform,
        device: entry.device,
        locale: entry.locale,
        seq: this.store.nextSeq(),
      };
      if (entry.deviceName !== undefined) record.deviceName = entry.deviceName;
      previous.set(key, record);
      return { entry, record };
    });
    // A screen state listed twice follows its own earlier entry, not yet copied.
    const pending = new Map(records.map(({ entry, record }) => [record.id, entry.path]));
    const originalOf = (id) => pending.get(id) ?? images.originalPath(id);
    await mapLimit(records, 8, async ({ entry, record }) => {
      if (record.previousId) {
        record.changed = !(await samePixels(pool, originalOf(record.previousId), entry.path));
      }
    });
    await mapLimit(records, 8, ({ entry, record }) => copyDurably(entry.path, images.originalPath(record.id)));
    // The copies' names must be durable before their records are; flushed here, not in the commit's own fsync.
    await syncDir(images.capturesDir);
    const ops = records.map(({ record }) => ({ put: 'captures', record }));
    const current = this.store.get('projects', project.id);
    const edges = mergeEdges(current.config.edges, manifest.edges);
    if (edges) {
      const config = { ...current.config, edges };
      writeProjectConfig(current.root, config);
      ops.push({ put: 'projects', record: withConfig(current, config) });
    }
    const screens = new Set(manifest.captures.map((c) => c.screenId)).size;
    const complete = { status: 'complete' };
    // The last count may predate the last images; the manifest says how many there were.
    const { total } = this.store.get('jobs', job.id).progress ?? {};
    if (total !== undefined) complete.progress = { done: Math.min(manifest.captures.length, total), total };
    this.#finish(
      job,
      complete,
      `Captured ${plural(manifest.captures.length, 'image')} of ${plural(screens, 'screen')}`,
      ops,
    );
  }
}
