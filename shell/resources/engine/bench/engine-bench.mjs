// Measures a real engine process on a generated project of 1,000 screens and
// 100,000 captures: start-up to the connection record and to the first
// answer, GET /workspace (304, and 200 after a change), writes through a
// compaction, a capture job, thumbnails, event-loop stalls in every phase,
// resident memory and stalled event clients. Prints each figure beside its
// target; asserts nothing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { fork } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { startEngine } from '../test/helpers/engine.mjs';
import { waitForJob } from '../test/helpers/jobs.mjs';
import { generateProject, generateDataDir } from './generate.mjs';
import { stalledClients } from './stalled-clients.mjs';

const SCREENS = 1000;
const CAPTURES = 100000;
const STARTS = 3;
const RAISED = -10;
const CAPTURE = path.join(path.dirname(fileURLToPath(import.meta.url)), 'generated-capture.mjs');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p99 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.99)];
const ms = (value) => `${value.toFixed(value < 10 ? 2 : 0)} ms`;
const row = (label, value, target = '') => console.log(`${label.padEnd(44)} ${value.padEnd(34)} ${target}`);

const agent = new http.Agent({ keepAlive: true });

/** GET /workspace as the interface sends it, timed to its last byte; the body is not parsed. */
function getWorkspace(engine, etag) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const headers = { Host: `127.0.0.1:${engine.port}`, Authorization: `Bearer ${engine.token}` };
    if (etag) headers['If-None-Match'] = etag;
    http
      .get({ agent, host: '127.0.0.1', port: engine.port, path: `/api${query}`, headers }, (res) => {
        res.resume();
        res.on('end', () =>
          resolve({ status: res.statusCode, etag: res.headers.etag, ms: performance.now() - started }),
        );
      })
      .on('error', reject);
  });
}

async function timed(fn) {
  const start = performance.now();
  const result = await fn();
  return { result, ms: performance.now() - start };
}

function memory(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)[1]);
  return { rss: kib('VmRSS') / 1024, peak: kib('VmHWM') / 1024 };
}

/** The engine's own start-up milestones, from the line it logs once its sources are watched. */
async function timeline(engine) {
  for (;;) {
    const line = /start-up, in ms since the process began: (.*)/.exec(engine.log())?.[1];
    if (line)
      return Object.fromEntries(line.split(', ').map((mark) => [mark.split(' ')[0], Number(mark.split(' ')[1])]));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A process of its own, so that the benchmark's own work (parsing snapshots) never delays a probe.
const probe = fork(fileURLToPath(new URL('./probe.mjs', import.meta.url)));
const phase = (name) => probe.send({ phase: name });

/**
 * Engine and probe run ahead of the machine's other work where that is
 * allowed, so that a stall is the engine's and not its neighbours'; answers
 * the niceness they got. Every thread is raised: a main thread waiting on a
 * lock that a descheduled file-system or GC thread holds stalls all the same.
 */
function raise(pid) {
  try {
    for (const thread of fs.readdirSync(`/proc/${pid}/task`)) os.setPriority(Number(thread), RAISED);
    return RAISED;
  } catch {
    return os.getPriority(pid);
  }
}
const niceness = raise(probe.pid);

const load = () => os.loadavg()[0].toFixed(1);
console.log(
  `Generating ${SCREENS} screens and ${CAPTURES} captures (load average ${load()} on ${os.availableParallelism()} cores)…`,
);
const project = generateProject(SCREENS);
const { dataDir, projectId } = await generateDataDir(project, CAPTURES);
const query = `/workspace?projectId=${projectId}`;
const storeBytes = fs
  .readdirSync(path.join(dataDir, 'store'))
  .reduce((sum, name) => sum + fs.statSync(path.join(dataDir, 'store', name)).size, 0);
console.log(`store: ${(storeBytes / 1048576).toFixed(0)} MiB\n`);

async function start() {
  phase('start-up');
  const engine = await startEngine({ dataDir });
  raise(engine.child.pid);
  probe.send({ port: engine.port });
  const { ms: first } = await getWorkspace(engine);
  const marks = await timeline(engine);
  return { engine, marks, first };
}

let { engine, marks, first } = await start();
try {
  phase('reads');
  const cold = await getWorkspace(engine);
  const notModified = [];
  for (let i = 0; i < 500; i += 1) {
    const answer = await getWorkspace(engine, cold.etag);
    if (answer.status !== 304) throw new Error(`expected 304, got ${answer.status}`);
    notModified.push(answer.ms);
  }
  const changed = [];
  const writes = [];
  for (let i = 0; i < 40; i += 1) {
    const position = { projectId, layout: 'light-table', screenId: 'screen-0000', position: { x: i, y: i } };
    writes.push((await timed(() => engine.api('POST', '/position', position))).ms);
    const answer = await getWorkspace(engine, cold.etag);
    if (answer.status !== 200) throw new Error(`expected 200, got ${answer.status}`);
    changed.push(answer.ms);
  }

  phase('writes through a compaction');
  const storeDir = path.join(dataDir, 'store');
  const stateBefore = fs.statSync(path.join(storeDir, 'state.jsonl')).mtimeMs;
  const folded = () =>
    fs.statSync(path.join(storeDir, 'state.jsonl')).mtimeMs !== stateBefore &&
    fs.readdirSync(storeDir).filter((name) => name.startsWith('journal')).length === 1;
  const positions = project.config.screens.map((screen, i) => ({
    screenId: screen.id,
    position: { x: i * 1.5, y: i / 3 },
  }));
  const large = [];
  const { ms: compactionMs } = await timed(async () => {
    while (!folded() && large.length < 500) {
      const body = { projectId, layout: 'light-table', positions };
      large.push((await timed(() => engine.api('POST', '/positions', body))).ms);
    }
  });

  phase('a capture job of 2,000 captures');
  const config = { ...project.config, capture: { program: process.execPath, args: [CAPTURE], timeoutSeconds: 600 } };
  await engine.api('POST', '/config', { projectId, config });
  const { ms: captureMs } = await timed(async () => {
    const { json: job } = await engine.api('POST', '/capture', { projectId });
    const done = await waitForJob(engine, projectId, job.id, undefined, 600000);
    if (done.status !== 'complete') throw new Error(`capture failed: ${done.error}`);
  });

  phase('thumbnails');
  const { json: snapshot, buffer } = await engine.api('GET', query);
  const ids = snapshot.captures
    .map((c) => c.id)
    .filter((id) => fs.existsSync(path.join(dataDir, 'captures', `${id}.png`)))
    .slice(-240);
  let retries = 0;
  const queue = [...ids];
  const { ms: thumbnailsMs } = await timed(() =>
    Promise.all(
      [0, 1, 2, 3].map(async () => {
        while (queue.length > 0) {
          const id = queue.shift();
          for (;;) {
            const res = await engine.api('GET', `/captures/${id}/thumbnail?width=300`);
            if (res.status === 200) break;
            if (res.status !== 429) throw new Error(`thumbnail failed: ${res.status}`);
            retries += 1;
            await new Promise((resolve) => setTimeout(resolve, Number(res.headers['retry-after']) * 1000));
          }
        }
      }),
    ),
  );
  const used = memory(engine.child.pid);

  const starts = [marks];
  const firsts = [first];
  const idle = [];
  for (let i = 1; i < STARTS; i += 1) {
    await engine.stop();
    ({ engine, marks, first } = await start());
    starts.push(marks);
    firsts.push(first);
    idle.push(memory(engine.child.pid).rss);
  }
  const { phases } = await new Promise((resolve) => {
    probe.once('message', resolve);
    probe.send({ report: true });
  });
  const stalled = await stalledClients(50);
  const reading = await stalledClients(50, { reading: true, events: stalled.events });

  const each = (name) => starts.map((m) => m[name]);
  console.log(`${'figure'.padEnd(44)} ${'measured'.padEnd(34)} target`);
  row('start-up to the connection record', `median ${ms(median(each('record')))} of ${STARTS}`, 'under 500 ms');
  row(
    '  node ready / modules / journals / record',
    `${median(each('main'))} / ${median(each('http'))} / ${median(each('journals'))} / ${median(each('record'))} ms`,
  );
  row(
    '  store loaded / ready / sources watched',
    `${median(each('store'))} / ${median(each('ready'))} / ${median(each('sources'))} ms`,
  );
  row('first GET /workspace after the record', `median ${ms(median(firsts))}`);
  row('GET /workspace 200 again, nothing changed', ms(cold.ms));
  row('GET /workspace 304', `median ${ms(median(notModified))}, p99 ${ms(p99(notModified))}`, 'median under 1 ms');
  row(
    'GET /workspace 200 after a change',
    `median ${ms(median(changed))}, p99 ${ms(p99(changed))}`,
    'median under 100 ms',
  );
  row('POST /position', `median ${ms(median(writes))}`);
  row('snapshot size', `${(buffer.length / 1024).toFixed(0)} KiB, ${snapshot.captures.length} captures`);
  row('POST /positions of 1,000 screens', `median ${ms(median(large))}, longest ${ms(Math.max(...large))}`);
  row('  until a compaction had folded the journal', `${large.length} writes, ${(compactionMs / 1000).toFixed(1)} s`);
  row('capture job storing 2,000 captures', `${(captureMs / 1000).toFixed(1)} s`);
  row(
    'thumbnails, 300 px, 4 at a time',
    `${(ids.length / (thumbnailsMs / 1000)).toFixed(0)} per second, ${retries} retries`,
  );
  const all = Object.values(phases);
  row('longest event-loop stall, whole run', ms(Math.max(...all.map((stats) => stats.longest))), 'under 50 ms');
  row(
    '  probes answered after more than 50 ms',
    `${all.reduce((sum, stats) => sum + stats.over, 0)} of ${all.reduce((sum, stats) => sum + stats.count, 0)}`,
    'none',
  );
  console.log(`event-loop stalls over 50 ms by phase (engine and probe at niceness ${niceness}):`);
  for (const [name, stats] of Object.entries(phases)) {
    row(`  ${name}`, `${stats.over} of ${stats.count} probes, longest ${ms(stats.longest)}`);
  }
  row('resident memory after all of the above', `${used.rss.toFixed(0)} MiB, peak ${used.peak.toFixed(0)} MiB`);
  row('resident memory just after a restart', `median ${median(idle).toFixed(0)} MiB`);
  row(
    '50 stalled event clients (hub in this process)',
    `${stalled.dropped} dropped by event ${stalled.events}; heap ${stalled.before.toFixed(0)} → peak ${stalled.peak.toFixed(0)} MiB`,
  );
  row('  the same with 50 reading clients', `heap ${reading.before.toFixed(0)} → peak ${reading.peak.toFixed(0)} MiB`);
  console.log(`load average at the end: ${load()}`);
} finally {
  await engine.stop();
  probe.kill();
}
