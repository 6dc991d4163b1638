// Measures the engine on a generated project of 1,000 screens and 10,000
// captures: workspace snapshot latency (200 and 304), snapshot size and
// thumbnail throughput. Prints the figures; asserts nothing.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startEngine, tempDir } from '../test/helpers/engine.mjs';
import { waitForJob } from '../test/helpers/jobs.mjs';

const SCREENS = 1000;
const STATES = 2;
const ROUNDS = 5;
const CAPTURE = path.join(path.dirname(fileURLToPath(import.meta.url)), 'generated-capture.mjs');

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const ms = (value) => `${value.toFixed(2)} ms`;

async function timed(fn) {
  const start = process.hrtime.bigint();
  const result = await fn();
  return { result, ms: Number(process.hrtime.bigint() - start) / 1e6 };
}

function generateProject() {
  const root = tempDir('quendry-bench-project-');
  const regions = ['Onboarding', 'Home', 'Orders', 'Account', 'Plans and Offers', 'Support'];
  const screens = [];
  fs.mkdirSync(path.join(root, 'src'));
  for (let i = 0; i < SCREENS; i += 1) {
    const id = `screen-${String(i).padStart(4, '0')}`;
    fs.writeFileSync(path.join(root, 'src', `${id}.swift`), `struct Screen${i}View: View {}\n`);
    screens.push({
      id,
      title: `Screen ${i}`,
      group: regions[i % regions.length],
      files: [`src/${id}.swift`],
      states: [
        { id: 'default', name: 'Default' },
        { id: 'empty', name: 'Empty' },
      ],
    });
  }
  const edges = screens.slice(1).map((s, i) => ({ id: `e${i}`, from: screens[i].id, to: s.id, action: 'next' }));
  fs.mkdirSync(path.join(root, '.quendry'));
  fs.writeFileSync(path.join(root, '.quendry', 'project.json'), JSON.stringify({ name: 'Generated', screens, edges }));
  return root;
}

const engine = await startEngine();
try {
  const root = generateProject();
  const { json: project } = await engine.api('POST', '/projects', { root });
  console.log(`project: ${SCREENS} screens × ${STATES} states`);
  for (let round = 0; round < ROUNDS; round += 1) {
    const config = {
      ...project.config,
      capture: { program: process.execPath, args: [CAPTURE, String(round >= 3 ? 7 : 0)], timeoutSeconds: 600 },
    };
    await engine.api('POST', '/config', { projectId: project.id, config });
    const { ms: took } = await timed(async () => {
      const { json: job } = await engine.api('POST', '/capture', { projectId: project.id });
      const done = await waitForJob(engine, project.id, job.id, undefined, 600000);
      if (done.status !== 'complete') throw new Error(`capture failed: ${done.error}`);
    });
    const kind = round === 0 ? 'first' : round === 3 ? 'pixels changed' : 'pixels unchanged';
    console.log(
      `capture job ${round + 1} (${kind}): ${SCREENS * STATES} captures stored in ${(took / 1000).toFixed(1)} s`,
    );
  }
  const query = `/workspace?projectId=${project.id}`;

  const rebuilt = [];
  let size = 0;
  for (let i = 0; i < 40; i += 1) {
    await engine.api('POST', '/position', {
      projectId: project.id,
      layout: 'light-table',
      screenId: 'screen-0000',
      position: { x: i, y: i },
    });
    const { result, ms: took } = await timed(() => engine.api('GET', query));
    rebuilt.push(took);
    size = result.buffer.length;
  }
  const cached = [];
  let etag;
  for (let i = 0; i < 200; i += 1) {
    const { result, ms: took } = await timed(() => engine.api('GET', query));
    cached.push(took);
    etag = result.headers.etag;
  }
  const notModified = [];
  for (let i = 0; i < 500; i += 1) {
    const { result, ms: took } = await timed(() => engine.api('GET', query, undefined, { 'If-None-Match': etag }));
    if (result.status !== 304) throw new Error(`expected 304, got ${result.status}`);
    notModified.push(took);
  }
  const { json: snapshot } = await engine.api('GET', query);
  console.log(`stored captures: 10000 (snapshot carries ${snapshot.captures.length}, newest 3 per state)`);
  console.log(`snapshot size: ${(size / 1024).toFixed(0)} KiB`);
  console.log(
    `GET /workspace 200 after a change: median ${ms(percentile(rebuilt, 50))}, p99 ${ms(percentile(rebuilt, 99))}`,
  );
  console.log(
    `GET /workspace 200 unchanged:      median ${ms(percentile(cached, 50))}, p99 ${ms(percentile(cached, 99))}`,
  );
  console.log(
    `GET /workspace 304:                median ${ms(percentile(notModified, 50))}, p99 ${ms(percentile(notModified, 99))}`,
  );

  // Thumbnails as the interface loads them: four at a time, retrying a 429 after Retry-After.
  const ids = snapshot.captures.slice(0, 240).map((c) => c.id);
  let retries = 0;
  const queue = [...ids];
  const { ms: took } = await timed(() =>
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
  console.log(
    `thumbnails (300 px, first render, 4 at a time): ${(ids.length / (took / 1000)).toFixed(1)} per second, ${retries} retries after 429`,
  );
  const { ms: again } = await timed(async () => {
    for (const id of ids) await engine.api('GET', `/captures/${id}/thumbnail?width=300`);
  });
  console.log(
    `thumbnails (300 px, already rendered, one at a time): ${(ids.length / (again / 1000)).toFixed(0)} per second`,
  );
} finally {
  await engine.stop();
}
