import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startEngine, tempDir, waitFor } from './engine.mjs';
import { makeProject } from './fixtures.mjs';
import { workspace } from './jobs.mjs';

const FAKE_AGENT = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fake-agent.mjs');

/** A folder holding the fake agent as `codex` and `claude`. */
export function fakeAgentBin(names = ['codex', 'claude']) {
  const bin = tempDir('quendry-agents-');
  for (const name of names) {
    fs.writeFileSync(path.join(bin, name), `#!/bin/sh\nexec '${process.execPath}' '${FAKE_AGENT}' "$@"\n`, {
      mode: 0o755,
    });
  }
  return bin;
}

/** An engine that finds the fake agents first on its PATH, with a home of its own. */
export function startAgentEngine({ mode = 'works', env = {}, ...options } = {}) {
  return startEngine({
    ...options,
    env: {
      PATH: `${fakeAgentBin()}${path.delimiter}${process.env.PATH}`,
      HOME: tempDir('quendry-home-'),
      ORVEL_FAKE_AGENT: mode,
      ...env,
    },
  });
}

/** A connected project with `count` drafts on its first screen; `mode` sets the fake agent's mode for it. */
export async function projectWithDrafts(engine, count, { mode, config, body = (i) => `Fix number ${i + 1}` } = {}) {
  const root = makeProject(config);
  if (mode) fs.writeFileSync(path.join(root, 'fake-agent-mode'), mode);
  const { json: project } = await engine.api('POST', '/projects', { root });
  const comments = [];
  for (let i = 0; i < count; i += 1) {
    const res = await engine.api('POST', '/comments', {
      projectId: project.id,
      screenId: i % 2 === 0 ? 'home' : 'settings',
      stateId: 'default',
      captureId: null,
      body: body(i),
      pin: { x: 0.25, y: 0.5 },
    });
    if (res.status !== 200) throw new Error(`comment refused: ${res.json.error}`);
    comments.push(res.json);
  }
  return { root, project, comments };
}

/** Waits until the batch reaches one of the statuses; answers {batch, snapshot}. */
export async function waitForBatch(engine, projectId, batchId, statuses = ['complete', 'failed', 'cancelled']) {
  return waitFor(
    async () => {
      const snapshot = await workspace(engine, projectId);
      const batch = snapshot.batches.find((b) => b.id === batchId && statuses.includes(b.status));
      return batch && { batch, snapshot };
    },
    { timeoutMs: 30000, intervalMs: 50, what: `batch ${batchId} to reach ${statuses.join('/')}` },
  );
}

export const send = (engine, projectId, commentIds, agent = 'codex', extra = {}) =>
  engine.api('POST', '/batches', { projectId, commentIds, agent, requestId: crypto.randomUUID(), ...extra });

/** Every change in the engine's journals, oldest first: [{rev, ops}]. */
export function journal(dataDir) {
  const dir = path.join(dataDir, 'store');
  return fs
    .readdirSync(dir)
    .filter((name) => /^journal\.\d+\.jsonl$/.test(name))
    .sort((a, b) => Number(a.split('.')[1]) - Number(b.split('.')[1]))
    .flatMap((name) => fs.readFileSync(path.join(dir, name), 'utf8').split('\n').filter(Boolean).map(JSON.parse));
}

/** The pids of a hanging fake agent and its grandchild, once it has started both. */
export function hangingPids(root) {
  const file = path.join(root, 'agent-pids.json');
  // The fake writes the file in one call, but a read can still meet it half written.
  const read = () => {
    try {
      return JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch {
      return null;
    }
  };
  return waitFor(read, {
    timeoutMs: 30000,
    what: 'the fake agent to start its grandchild',
  });
}
