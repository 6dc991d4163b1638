import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { nowIso } from './records.mjs';
import { activityOps, plural } from './activities.mjs';
import { OutputBuffer } from './output.mjs';
import { ControlStripper } from './control-text.mjs';
import { runCommand } from './runner.mjs';
import { AGENT_COMMANDS, agentLabel } from './agent-commands.mjs';
import { findTool, toolFolders } from './tools.mjs';
import { buildBrief } from './brief.mjs';
import { GroupWatchdog } from './watchdog.mjs';
import { ACTIVE, CANCELLED, endOps } from './batches.mjs';
import { CONFIG_FILE, readProjectConfig, withConfig } from './projects.mjs';

export const STOPPED = 'The engine stopped before this agent task finished.';
const OUTPUT_COMMIT_MS = 2000;
const TIMEOUT_SECONDS = 3600;
const TASK_CLI = fileURLToPath(new URL('../bin/orvel-task.mjs', import.meta.url));

const hash = (token) => crypto.createHash('sha256').update(token).digest('hex');
const shellQuote = (text) => `'${text.replaceAll("'", "'\\''")}'`;

export function timeoutSeconds(env = process.env) {
  const value = Number(env.ORVEL_AGENT_TIMEOUT_SECONDS);
  return Number.isInteger(value) && value > 0 ? value : TIMEOUT_SECONDS;
}

/** Why a finished agent failed, in words for the user; null when it succeeded. */
function failureOf(label, command, result) {
  if (result.spawnError) return `${label} could not start (${command.program}): ${result.spawnError}`;
  if (result.timedOut) {
    const limit = command.timeoutSeconds;
    return `${label} did not finish within ${limit % 60 === 0 ? plural(limit / 60, 'minute') : plural(limit, 'second')}.`;
  }
  if (result.code === 0) return null;
  return result.code === null
    ? `${label} was ended by ${result.signal}.`
    : `${label} failed with exit status ${result.code}.`;
}

const subject = (batch) => (batch.kind === 'setup' ? 'the project setup' : plural(batch.commentIds.length, 'comment'));

/**
 * Agent tasks that run a local agent tool: queued, then "running" while the
 * tool runs, then complete, failed or cancelled. One runs at a time per
 * project; the others wait in order. Each run gets a task token that opens
 * only the /task endpoints for its own batch, and only while it runs.
 */
export class AgentTasks {
  constructor(engine) {
    this.engine = engine;
    this.live = new Map();
    this.tokens = new Map();
    this.runningProjects = new Set();
    this.watchdog = new GroupWatchdog(engine.log);
    this.workDir = path.join(engine.dataDir, 'agents');
    fs.rmSync(this.workDir, { recursive: true, force: true });
    fs.mkdirSync(path.join(this.workDir, 'bin'), { recursive: true, mode: 0o700 });
    // The agent's PATH leads to this, whatever runtime the engine runs on.
    fs.writeFileSync(
      path.join(this.workDir, 'bin', 'orvel-task'),
      `#!/bin/sh\nexec ${shellQuote(process.execPath)} ${shellQuote(TASK_CLI)} "$@"\n`,
      { mode: 0o700 },
    );
  }

  get store() {
    return this.engine.store;
  }

  /** Tasks that were active when the engine stopped can no longer finish. */
  recover() {
    const ops = [];
    for (const batch of this.store.values('batches')) {
      if (!ACTIVE.has(batch.status)) continue;
      const label = agentLabel(batch.agent);
      ops.push(...endOps(this.store, batch, { status: 'failed', error: STOPPED }, `${label} task failed: ${STOPPED}`));
    }
    if (ops.length === 0) return;
    try {
      this.store.commit(ops);
    } catch (error) {
      this.engine.log(`interrupted agent tasks could not be marked failed: ${error.message}`);
    }
  }

  /** Starts the project's next queued task unless one is running. */
  pump(projectId) {
    if (this.runningProjects.has(projectId) || this.engine.closing) return;
    const next = this.engine.tasks.batches.of(projectId).find((batch) => batch.status === 'queued');
    if (!next) return;
    this.runningProjects.add(projectId);
    const done = this.#run(next)
      .catch((error) => {
        this.engine.log(`agent task ${next.id} failed unexpectedly: ${error.stack ?? error}`);
        const batch = this.store.get('batches', next.id);
        if (!ACTIVE.has(batch.status)) return;
        try {
          const failure = `The agent task could not finish: ${error.message}`;
          this.store.commit(endOps(this.store, batch, { status: 'failed', error: failure }, failure));
        } catch (failure) {
          this.engine.log(`agent task ${next.id} could not be marked failed: ${failure.message}`);
        }
      })
      .finally(() => {
        this.live.delete(next.id);
        this.runningProjects.delete(projectId);
        // A task that could not even be marked (a full disk) stays queued: the next start fails it.
        if (this.store.get('batches', next.id)?.status !== 'queued') this.pump(projectId);
      });
    this.live.get(next.id).done = done;
  }

  isRunning(batchId) {
    return this.live.has(batchId);
  }

  /** Ends a running task's process group; settles once the task has ended. */
  async stop(batchId) {
    const live = this.live.get(batchId);
    if (!live) return;
    live.controller.abort();
    await live.done;
  }

  /** The output recorded so far: live while the task runs. */
  output(batch) {
    const live = this.live.get(batch.id);
    return live ? live.output.toString() : (batch.output ?? '');
  }

  /** The running batch whose task token this Authorization header carries; null otherwise. */
  taskFor(authorization) {
    const match = /^Bearer ([0-9a-f]{64})$/.exec(authorization ?? '');
    if (!match) return null;
    const batch = this.store.get('batches', this.tokens.get(hash(match[1])));
    return batch && batch.status === 'running' ? batch : null;
  }

  cancelAll() {
    for (const live of this.live.values()) live.controller.abort();
  }

  async idle() {
    await Promise.all([...this.live.values()].map((live) => live.done));
    this.watchdog.close();
  }

  async #run(queued) {
    const controller = new AbortController();
    const output = new OutputBuffer();
    const live = { controller, output, done: null };
    this.live.set(queued.id, live);
    const { store, engine } = this;
    const label = agentLabel(queued.agent);
    const fail = (error) =>
      store.commit(endOps(store, queued, { status: 'failed', error }, `${label} task failed: ${error}`));
    const project = store.get('projects', queued.projectId);
    if (!project || project.imported) return fail('The project of this task is no longer in the library.');
    const program = findTool(queued.agent, toolFolders());
    if (!program) return fail(`${label} is no longer installed on this machine.`);

    const token = crypto.randomBytes(32).toString('hex');
    const taskDir = path.join(this.workDir, queued.id);
    fs.mkdirSync(taskDir, { mode: 0o700 });
    const briefFile = path.join(taskDir, 'brief.md');
    const brief = buildBrief({
      batch: queued,
      project,
      comments: queued.commentIds.map((id) => store.get('comments', id)).filter(Boolean),
      imagePath: (captureId) => engine.images.originalPath(captureId),
    });
    fs.writeFileSync(briefFile, brief, { mode: 0o600 });

    const started = nowIso();
    store.commit([
      { put: 'batches', record: { ...store.get('batches', queued.id), status: 'running', startedAt: started } },
      ...activityOps(store, queued.projectId, 'agent', `${label} started on ${subject(queued)}`),
    ]);
    this.tokens.set(hash(token), queued.id);

    // Output reaches the record at most every OUTPUT_COMMIT_MS, and live at GET /output/ meanwhile.
    let flushTimer = null;
    let lastFlush = 0;
    const flush = () => {
      flushTimer = null;
      lastFlush = Date.now();
      try {
        store.commit([{ put: 'batches', record: { ...store.get('batches', queued.id), output: output.toString() } }]);
      } catch (error) {
        engine.log(`output of agent task ${queued.id} could not be saved: ${error.message}`);
      }
    };
    const stripper = new ControlStripper();
    const onOutput = (chunk) => {
      output.append(stripper.push(chunk));
      flushTimer ??= setTimeout(flush, Math.max(0, lastFlush + OUTPUT_COMMIT_MS - Date.now()));
    };

    // The data folder holds the engine's own connection record: an agent has no use for where it is.
    const { PATH = '', ...inherited } = process.env;
    delete inherited.ORVEL_DATA_DIR;
    const folders = [path.join(this.workDir, 'bin'), ...PATH.split(path.delimiter).filter(Boolean)];
    // An agent installed beside its runtime (an npm prefix, say) finds that runtime too.
    if (!folders.includes(path.dirname(program))) folders.push(path.dirname(program));
    const command = { program, args: AGENT_COMMANDS[queued.agent].args, timeoutSeconds: timeoutSeconds() };
    let group = null;
    let result;
    try {
      result = await runCommand(command, {
        cwd: project.root,
        env: {
          ...inherited,
          PATH: folders.join(path.delimiter),
          NO_COLOR: '1',
          ORVEL_ENGINE_URL: `http://127.0.0.1:${engine.port}/api`,
          ORVEL_TASK_ID: queued.id,
          ORVEL_TASK_TOKEN: token,
          ORVEL_TASK_BRIEF: briefFile,
          ORVEL_PROJECT_ROOT: project.root,
        },
        signal: controller.signal,
        input: brief,
        onOutput,
        onStart: (pid) => {
          group = pid;
          this.watchdog.watch(pid);
        },
      });
    } finally {
      if (group !== null) this.watchdog.forget(group);
      this.tokens.delete(hash(token));
      clearTimeout(flushTimer);
      fs.rmSync(taskDir, { recursive: true, force: true });
    }
    output.append(stripper.end());

    let error = failureOf(label, command, result);
    let status;
    if (engine.closing && (result.cancelled || error)) {
      status = 'failed';
      error = STOPPED;
    } else if (result.cancelled) {
      status = 'cancelled';
      error = CANCELLED;
    } else {
      status = error ? 'failed' : 'complete';
    }

    const { ops: configOps, problem, updated } = this.#readConfig(project, queued);
    if (problem && queued.kind === 'setup' && status === 'complete') {
      status = 'failed';
      error = problem;
    }
    const message =
      status === 'complete'
        ? `${label} finished ${subject(queued)}`
        : status === 'cancelled'
          ? 'Agent task cancelled'
          : `${label} task failed: ${error}`;
    const changes = { status, output: output.toString() };
    if (error) changes.error = error;
    store.commit([...endOps(store, queued, changes, message), ...configOps]);
    if (updated && !engine.closing) await engine.projectChanged(updated);
  }

  /**
   * The project's configuration file as the agent left it: a valid, changed
   * one updates the project; an invalid one is reported and the project keeps
   * its configuration. A setup task must leave a valid one.
   */
  #readConfig(project, batch) {
    const current = this.store.get('projects', project.id);
    if (!current || current.imported) return { ops: [], problem: null };
    let config;
    try {
      config = readProjectConfig(current.root);
    } catch (failure) {
      const ops = activityOps(
        this.store,
        project.id,
        'config',
        `${failure.message} The project keeps its earlier configuration.`,
      );
      return { ops, problem: failure.message };
    }
    if (!config) {
      return { ops: [], problem: batch.kind === 'setup' ? `The agent did not write ${CONFIG_FILE}.` : null };
    }
    if (JSON.stringify(config) === JSON.stringify(current.config)) return { ops: [], problem: null };
    const updated = withConfig(current, config);
    return {
      ops: [
        { put: 'projects', record: updated },
        ...activityOps(
          this.store,
          project.id,
          'config',
          `${agentLabel(batch.agent)} updated the project configuration`,
        ),
      ],
      problem: null,
      updated,
    };
  }
}
