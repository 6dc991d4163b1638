import fs from 'node:fs';
import path from 'node:path';
import { waitFor } from './engine.mjs';
import { makeProject, fakeCapture } from './fixtures.mjs';

export async function workspace(engine, projectId) {
  return (await engine.api('GET', `/workspace?projectId=${encodeURIComponent(projectId)}`)).json;
}

/** Waits until the job reaches one of the statuses; answers the job record. */
export async function waitForJob(
  engine,
  projectId,
  jobId,
  statuses = ['complete', 'failed', 'cancelled'],
  // A deadline for a job that hangs, not a speed check: a loaded machine renders slowly.
  timeoutMs = 60000,
) {
  return waitFor(
    async () =>
      (await workspace(engine, projectId)).jobs.find((job) => job.id === jobId && statuses.includes(job.status)),
    { timeoutMs, intervalMs: 50, what: `job ${jobId} to reach ${statuses.join('/')}` },
  );
}

export async function configure(engine, project, changes) {
  const res = await engine.api('POST', '/config', { projectId: project.id, config: { ...project.config, ...changes } });
  if (res.status !== 200) throw new Error(`config refused: ${res.json.error}`);
  return res.json;
}

export async function capture(engine, projectId, screenIds) {
  const res = await engine.api('POST', '/capture', screenIds ? { projectId, screenIds } : { projectId });
  if (res.status !== 200) throw new Error(`capture refused: ${res.json.error}`);
  return waitForJob(engine, projectId, res.json.id);
}

export const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

/**
 * Connects a project whose capture command hangs, starts a capture and waits
 * until the command's own child is running; answers {root, project, job, pid}.
 */
export async function hangingCapture(engine) {
  const root = makeProject({ capture: fakeCapture('hang') });
  const { json: project } = await engine.api('POST', '/projects', { root });
  const { json: job } = await engine.api('POST', '/capture', { projectId: project.id });
  await waitForJob(engine, project.id, job.id, ['capturing']);
  const pidFile = path.join(root, 'grandchild.pid');
  const pid = await waitFor(() => fs.existsSync(pidFile) && Number(fs.readFileSync(pidFile, 'utf8')), {
    what: 'the capture command to start',
  });
  return { root, project, job, pid };
}
