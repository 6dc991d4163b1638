import { waitFor } from './engine.mjs';

export async function workspace(engine, projectId) {
  return (await engine.api('GET', `/workspace?projectId=${encodeURIComponent(projectId)}`)).json;
}

/** Waits until the job reaches one of the statuses; answers the job record. */
export async function waitForJob(
  engine,
  projectId,
  jobId,
  statuses = ['complete', 'failed', 'cancelled'],
  timeoutMs = 20000,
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
