import fs from 'node:fs';
import fsp from 'node:fs/promises';
import path from 'node:path';
import crypto from 'node:crypto';
import { conflict } from '../errors.mjs';
import { requireProject } from '../projects.mjs';
import { nowIso } from '../records.mjs';
import { activityOps } from '../activities.mjs';
import { OutputBuffer } from '../output.mjs';
import { ControlStripper, clean } from '../control-text.mjs';
import { GroupWatchdog } from '../watchdog.mjs';
import { runCommand, describeFailure } from '../runner.mjs';
import { fingerprintFiles, screenSources } from '../fingerprint.mjs';
import { scopeProject } from '../workspace.mjs';
import { checkApp, makeGeneration } from './bundle.mjs';
import { previewLauncherPath, startLauncher } from './launcher.mjs';

export const BUILDING = new Set(['queued', 'building', 'launching']);
const MAX_MANIFEST_BYTES = 64 * 1024;
// The launcher ends its app within 3 seconds of a SIGTERM.
const LAUNCHER_STOP_MS = 10_000;
const ENGINE_STOP_MS = 4_000;

/**
 * Live native canvases, one per project: the build, its generation folder in the data
 * directory, and the preview launcher that keeps the app open. Kept in memory only: after a
 * restart no canvas claims to be live, since its launcher went with the engine that started it.
 * Every phase change is committed (as a new revision, so clients refresh).
 */
export class NativePreviews {
  constructor(engine, { launcher = previewLauncherPath() } = {}) {
    this.engine = engine;
    this.launcherPath = launcher;
    this.states = new Map();
    this.root = path.join(engine.dataDir, 'native');
    // Generations of an earlier run: their launchers ended with it.
    fs.rmSync(this.root, { recursive: true, force: true });
    fs.mkdirSync(path.join(this.root, 'work'), { recursive: true, mode: 0o700 });
    this.closing = false;
    // A build runs in a group of its own: without this it would outlive an engine killed outright.
    this.watchdog = new GroupWatchdog(engine.log);
  }

  get store() {
    return this.engine.store;
  }

  #state(projectId) {
    let state = this.states.get(projectId);
    if (!state) {
      state = {
        record: { projectId, phase: 'closed', active: false },
        build: null,
        launcher: null,
        closing: null,
        changedWhileLaunching: false,
        output: new OutputBuffer(),
      };
      this.states.set(projectId, state);
    }
    return state;
  }

  #set(projectId, changes, activity) {
    const state = this.#state(projectId);
    const record = { ...state.record, ...changes };
    if (changes.phase !== undefined) record.phaseUpdatedAt = nowIso();
    record.active = Boolean(state.launcher?.live);
    for (const key of ['error', 'builtAt']) if (record[key] === undefined) delete record[key];
    state.record = record;
    if (this.closing) return;
    try {
      this.store.commit(activity ? activityOps(this.store, projectId, 'native', activity) : []);
    } catch (error) {
      this.engine.log(`the native preview phase of ${projectId} could not be saved: ${error.message}`);
    }
  }

  /** Builds and opens the project's live canvas; a build under way or a live canvas is answered as it is. */
  async open(projectId) {
    const project = requireProject(this.store, projectId);
    if (project.imported) throw conflict('Imported snapshots have no live native canvas.');
    if (!project.config.nativePreview) {
      throw conflict('This project has no native preview. Set one up in Project Settings.');
    }
    const state = this.#state(projectId);
    await state.closing;
    if (!BUILDING.has(state.record.phase) && state.record.phase !== 'live') this.#startBuild(projectId);
    return { ...state.record };
  }

  /** Ends the live canvas and any build; answers once the launcher has ended. */
  async close(projectId) {
    requireProject(this.store, projectId);
    const state = this.#state(projectId);
    state.closing ??= (async () => {
      const { build, launcher } = state;
      if (!build && !launcher) return;
      if (build) {
        build.superseded = false;
        build.controller.abort();
        await build.done;
      }
      if (state.launcher) await this.#stopLauncher(state.launcher, LAUNCHER_STOP_MS);
      this.#set(projectId, { phase: 'closed', error: undefined }, 'Live canvas closed');
    })().finally(() => {
      state.closing = null;
    });
    await state.closing;
    return { ...state.record };
  }

  output(projectId) {
    requireProject(this.store, projectId);
    return { output: this.#state(projectId).output.toString() };
  }

  /** Sources changed: a build under way starts again; a live canvas that reloads is rebuilt. */
  sourcesChanged(projectId) {
    const state = this.states.get(projectId);
    const project = this.store.get('projects', projectId);
    if (!state || !project?.config.nativePreview || state.closing || this.closing) return;
    if (state.build && state.record.phase !== 'launching') {
      state.build.superseded = true;
      state.build.controller.abort();
    } else if (state.record.phase === 'launching') {
      state.changedWhileLaunching = true;
    } else if (state.launcher?.live && project.config.nativePreview.autoReload) {
      this.#startBuild(projectId);
    }
  }

  /** The snapshot with the scope project's canvas record and each screen's built revision. */
  decorate(snapshot, projectId) {
    const scope = scopeProject(snapshot.projects, projectId);
    const state = scope && this.states.get(scope.id);
    if (!state) return snapshot;
    snapshot.nativePreviews = [{ ...state.record }];
    const revisions = state.launcher?.live ? state.launcher.revisions : {};
    for (const screen of snapshot.screens) screen.previewRevision = revisions[screen.id] ?? null;
    return snapshot;
  }

  /** At engine stop: builds end and every launcher is told to stop, killed after 4 seconds. */
  async stopAll() {
    this.closing = true;
    const ends = [];
    for (const state of this.states.values()) {
      if (state.build) {
        state.build.controller.abort();
        ends.push(state.build.done);
      }
      if (state.launcher) ends.push(state.launcher.handle.stop(ENGINE_STOP_MS));
    }
    await Promise.all(ends);
    this.watchdog.close();
  }

  #startBuild(projectId) {
    const state = this.#state(projectId);
    const build = { controller: new AbortController(), superseded: false };
    state.build = build;
    state.changedWhileLaunching = false;
    this.#set(projectId, { phase: 'queued', error: undefined });
    build.done = this.#run(projectId, build)
      .catch((error) => {
        this.engine.log(`native build of ${projectId} failed unexpectedly: ${error.stack ?? error}`);
        return { error: `The native preview could not be built: ${error.message}` };
      })
      .then((result) => {
        if (state.build === build) state.build = null;
        if (this.closing || build.controller.signal.aborted) {
          if (build.superseded && !this.closing) this.#startBuild(projectId);
          return;
        }
        // The error may quote the build's manifest or the launcher: the interface shows plain text.
        const error = result?.error && clean(result.error);
        if (error) this.#set(projectId, { phase: 'failed', error }, `Native build failed: ${error}`);
        else if (state.changedWhileLaunching) this.sourcesChanged(projectId);
      });
  }

  /** One build and launch; answers {error} when it fails, nothing when it went live or was stopped. */
  async #run(projectId, build) {
    const { signal } = build.controller;
    const state = this.#state(projectId);
    const project = this.store.get('projects', projectId);
    const settings = project?.config.nativePreview;
    if (!settings) return { error: 'The project or its native preview was removed.' };
    if (!fs.existsSync(this.launcherPath)) return { error: `The preview launcher is missing: ${this.launcherPath}` };
    this.#set(projectId, { phase: 'building' });

    const revisions = {};
    for (const screen of project.config.screens) {
      revisions[screen.id] =
        this.engine.sources.get(projectId, screen.id) ??
        (await fingerprintFiles(project.root, screenSources(project.config, screen)));
    }
    const manifest = path.join(this.root, 'work', `${crypto.randomBytes(8).toString('hex')}.json`);
    const { build: command } = settings;
    // The log is shown as plain text: colours and other terminal sequences of the build go.
    state.output.append(clean(`$ ${[command.program, ...command.args].join(' ')}\n`));
    const stripper = new ControlStripper();
    let group = null;
    try {
      const result = await runCommand(command, {
        cwd: project.root,
        env: {
          ...process.env,
          ORVEL_PROJECT_ROOT: project.root,
          ORVEL_NATIVE_REVISIONS: JSON.stringify(revisions),
          ORVEL_NATIVE_OUTPUT: manifest,
        },
        signal,
        onOutput: (chunk) => state.output.append(stripper.push(chunk)),
        onStart: (pid) => {
          group = pid;
          this.watchdog.watch(pid);
        },
      });
      if (group !== null) this.watchdog.forget(group);
      state.output.append(stripper.end());
      if (result.cancelled) return undefined;
      const failure = describeFailure('native build', command, result);
      if (failure) return { error: failure };
      const appPath = await readAppPath(manifest);
      if (appPath.error) return appPath;
      const checked = await checkApp(appPath.value);
      if (checked.error) return checked;
      const generation = await makeGeneration(path.join(this.root, projectId), appPath.value, settings.target);
      if (signal.aborted) {
        await fsp.rm(generation.dir, { recursive: true, force: true });
        return undefined;
      }
      return await this.#launch(projectId, generation, revisions, signal);
    } finally {
      await fsp.rm(manifest, { force: true });
    }
  }

  async #launch(projectId, generation, revisions, signal) {
    const state = this.#state(projectId);
    // The new app has the old one's identifier: the old one must be gone before it opens.
    if (state.launcher) await this.#stopLauncher(state.launcher, LAUNCHER_STOP_MS);
    if (signal.aborted) {
      await fsp.rm(generation.dir, { recursive: true, force: true });
      return undefined;
    }
    this.#set(projectId, { phase: 'launching' });
    const connection = readConnection(this.engine.dataDir);
    const env = {
      ...process.env,
      ORVEL_ENGINE_PORT: String(connection.port),
      ORVEL_ENGINE_TOKEN: connection.token,
      ORVEL_PROJECT_ID: projectId,
      ORVEL_DATA_DIR: this.engine.dataDir,
    };
    const handle = startLauncher(this.launcherPath, generation.bundle, env, (chunk) =>
      state.output.append(clean(chunk)),
    );
    const entry = { handle, generation, revisions, live: false, builtAt: nowIso() };
    state.launcher = entry;
    handle.ended.then((ended) => this.#launcherEnded(projectId, entry, ended));
    const stopOnAbort = () => handle.stop(LAUNCHER_STOP_MS);
    signal.addEventListener('abort', stopOnAbort, { once: true });
    const ready = await handle.ready;
    signal.removeEventListener('abort', stopOnAbort);
    if (!ready) {
      const ended = await handle.ended;
      if (signal.aborted || this.closing) return undefined;
      return { error: launcherFailure(ended) };
    }
    entry.live = true;
    entry.pid = ready.pid;
    this.#set(projectId, { phase: 'live', builtAt: entry.builtAt, error: undefined }, 'Live canvas opened');
    await this.#removeGenerations(projectId, generation.dir);
    return undefined;
  }

  async #stopLauncher(entry, forceMs) {
    entry.stopping = true;
    await entry.handle.stop(forceMs);
    await entry.settled;
  }

  #launcherEnded(projectId, entry, ended) {
    const state = this.#state(projectId);
    entry.settled = fsp.rm(entry.generation.dir, { recursive: true, force: true }).catch(() => {});
    if (state.launcher !== entry) return;
    state.launcher = null;
    // Replaced, closed, stopped with the engine, or not yet live: whoever stopped it says what follows.
    if (entry.stopping || this.closing || !entry.live) return;
    // A rebuild under way keeps its phase; only the canvas is no longer open.
    if (state.build) this.#set(projectId, {});
    else if (ended.code === 0) this.#set(projectId, { phase: 'closed', error: undefined }, 'Live canvas closed');
    else this.#set(projectId, { phase: 'failed', error: launcherFailure(ended) });
  }

  async #removeGenerations(projectId, keep) {
    const dir = path.join(this.root, projectId);
    const names = await fsp.readdir(dir).catch(() => []);
    await Promise.all(
      names
        .map((name) => path.join(dir, name))
        .filter((entry) => entry !== keep)
        .map((entry) => fsp.rm(entry, { recursive: true, force: true })),
    );
  }
}

/** The appPath of the build's output manifest. */
async function readAppPath(file) {
  let text;
  try {
    const info = await fsp.stat(file);
    if (info.size > MAX_MANIFEST_BYTES)
      return { error: 'The native build wrote an output manifest larger than 64 KB.' };
    text = await fsp.readFile(file, 'utf8');
  } catch {
    return { error: 'The native build wrote no output manifest.' };
  }
  try {
    return { value: JSON.parse(text)?.appPath };
  } catch (error) {
    return { error: `The native build's output manifest is not JSON: ${error.message}` };
  }
}

function launcherFailure(ended) {
  return ended.message || `The preview launcher ended (${ended.signal ?? `status ${ended.code}`}).`;
}

function readConnection(dataDir) {
  return JSON.parse(fs.readFileSync(path.join(dataDir, 'connection.json'), 'utf8'));
}
