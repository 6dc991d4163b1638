// Measures agent hand-offs on a real engine process with the fake agents:
// POST /batches of 200 comments of 10,000 characters (an export, which writes
// the brief, and a live task), and a chatty agent's engine memory, commits and
// events. Prints each figure beside its target; asserts nothing.
import fs from 'node:fs';
import os from 'node:os';
import http from 'node:http';
import { startAgentEngine, projectWithDrafts, waitForBatch, journal } from '../test/helpers/agents.mjs';

const COMMENTS = 200;
const ROUNDS = 3;
const CHATTY_MB = 200;
const CHATTY_SECONDS = 20;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (label, value, target = '') => console.log(`${label.padEnd(58)} ${value.padEnd(26)} ${target}`);
const rss = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;

/** Counts the event stream's change events until stop() is called; answers stop. */
function countEvents(engine) {
  let count = 0;
  const req = http.get(
    {
      host: '127.0.0.1',
      port: engine.port,
      path: '/api/events',
      headers: { Host: `127.0.0.1:${engine.port}`, Authorization: `Bearer ${engine.token}` },
    },
    (res) =>
      res
        .setEncoding('utf8')
        .on('data', (text) => (count += text.split('\n').filter((l) => l.startsWith('data:')).length)),
  );
  req.on('error', () => {});
  return () => {
    req.destroy();
    return count;
  };
}

console.log(`Agent hand-offs (load average ${os.loadavg()[0].toFixed(1)} on ${os.availableParallelism()} cores)\n`);
const engine = await startAgentEngine({
  mode: 'forges',
  env: { ORVEL_FAKE_CHATTY_MB: String(CHATTY_MB), ORVEL_FAKE_CHATTY_SECONDS: String(CHATTY_SECONDS) },
});
try {
  const body = (i) => `${i} `.padEnd(10000, 'feedback ');
  for (const agent of ['export', 'codex']) {
    const times = [];
    for (let round = 0; round < ROUNDS; round += 1) {
      const { project, comments } = await projectWithDrafts(engine, COMMENTS, { body });
      const request = { projectId: project.id, commentIds: comments.map((c) => c.id), agent, requestId: `r${round}` };
      const started = performance.now();
      const res = await engine.api('POST', '/batches', request);
      times.push(performance.now() - started);
      if (res.status !== 200) throw new Error(res.json.error);
      if (agent !== 'export') await engine.api('POST', '/cancel', { id: res.json.id, kind: 'batch' });
    }
    row(
      `POST /batches, ${COMMENTS} comments × 10,000 characters, ${agent}`,
      `median ${median(times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms`,
      'well under 1 s',
    );
  }

  const { project, comments } = await projectWithDrafts(engine, 1, { mode: 'chatty' });
  const before = rss(engine.child.pid);
  let peak = before;
  const sampler = setInterval(() => (peak = Math.max(peak, rss(engine.child.pid))), 100);
  const stopEvents = countEvents(engine);
  const res = await engine.api('POST', '/batches', {
    projectId: project.id,
    commentIds: [comments[0].id],
    agent: 'codex',
    requestId: 'chatty',
  });
  const { batch } = await waitForBatch(engine, project.id, res.json.id);
  clearInterval(sampler);
  const events = stopEvents();
  const seconds = (Date.parse(batch.endedAt) - Date.parse(batch.startedAt)) / 1000;
  const commits = journal(engine.dataDir).filter((entry) =>
    entry.ops.some((op) => op.put === 'batches' && op.record.id === batch.id),
  ).length;
  row(`chatty agent: ${CHATTY_MB} MB of output in`, `${seconds.toFixed(1)} s`, `paced at ${CHATTY_SECONDS} s`);
  row(
    '  engine resident memory before, highest during, after',
    `${before.toFixed(0)}, ${peak.toFixed(0)}, ${rss(engine.child.pid).toFixed(0)} MiB`,
    'flat',
  );
  row(
    '  commits of the task (queued, start, output, end)',
    String(commits),
    `at most ${Math.ceil(seconds / 2) + 3}: one per 2 s`,
  );
  row('  change events while it ran', String(events), `at most ${Math.ceil(seconds / 2) + 3}`);
  row(
    '  output kept',
    `${(await engine.api('GET', `/output/?kind=batches&id=${batch.id}`)).json.output.length} characters`,
    'the last 64 KiB',
  );
} finally {
  await engine.kill();
}
