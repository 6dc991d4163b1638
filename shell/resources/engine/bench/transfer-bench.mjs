// Measures a real engine process moving a project of 2,000 captures (about
// 300 MB of images) out and in again: the download and the file export, the
// upload and the file import. For each: total time, the engine's memory
// growth over its resident size before, and GET /workspace answer times while
// it runs. Prints each figure beside its target; asserts nothing.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import zlib from 'node:zlib';
import { PNG } from 'pngjs';
import { startEngine, tempDir } from '../test/helpers/engine.mjs';
import { generateProject, generateDataDir } from './generate.mjs';

const SCREENS = 1000;
const CAPTURES = 2000;
const IMAGE_SIDE = 196;

const row = (label, value, target = '') => console.log(`${label.padEnd(40)} ${value.padEnd(60)} ${target}`);
const agent = new http.Agent({ keepAlive: true });
/** Longest, 99th percentile and median of sorted answer times. */
const spread = (sorted) =>
  `longest ${sorted.at(-1).toFixed(0)} ms, p99 ${sorted[Math.floor(sorted.length * 0.99)].toFixed(0)} ms, median ${sorted[sorted.length >> 1].toFixed(1)} ms`;

/** Noise that does not compress: about 150 KB of PNG. */
function noisePng() {
  const image = new PNG({ width: IMAGE_SIDE, height: IMAGE_SIDE });
  for (let i = 0; i < image.data.length; i += 1) image.data[i] = (Math.imul(i, 2654435761) >>> 24) & 0xff;
  for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
  return PNG.sync.write(image, { deflateLevel: 0 });
}

/** The same picture with a text chunk of its own, so that every file is distinct. */
function tagged(png, tag) {
  const body = Buffer.from(`Comment\0${tag}`, 'latin1');
  const chunk = Buffer.alloc(12 + body.length);
  chunk.writeUInt32BE(body.length, 0);
  chunk.write('tEXt', 4, 'latin1');
  body.copy(chunk, 8);
  chunk.writeUInt32BE(zlib.crc32(chunk.subarray(4, 8 + body.length)), 8 + body.length);
  return Buffer.concat([png.subarray(0, 33), chunk, png.subarray(33)]);
}

function rssMiB(pid) {
  return Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
}

function getWorkspace(engine, query) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const headers = { Host: `127.0.0.1:${engine.port}`, Authorization: `Bearer ${engine.token}` };
    http
      .get({ agent, host: '127.0.0.1', port: engine.port, path: `/api/workspace${query}`, headers }, (res) => {
        res.resume();
        res.on('end', () => resolve(performance.now() - started));
      })
      .on('error', reject);
  });
}

/** Runs `work` while sampling the engine's memory and asking for the workspace; answers the figures. */
async function measure(engine, query, work) {
  const before = rssMiB(engine.child.pid);
  let peak = before;
  let running = true;
  const answers = [];
  const sampler = setInterval(() => (peak = Math.max(peak, rssMiB(engine.child.pid))), 20);
  const reader = (async () => {
    while (running) {
      answers.push(await getWorkspace(engine, query));
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  })();
  const started = performance.now();
  const result = await work();
  const seconds = (performance.now() - started) / 1000;
  running = false;
  await reader;
  clearInterval(sampler);
  answers.sort((a, b) => a - b);
  return { result, seconds, growth: peak - before, answers };
}

function report(label, { seconds, growth, answers }, extra = '') {
  row(label, `${seconds.toFixed(1)} s${extra}`, 'well inside 300 s');
  row('  engine memory growth', `${growth.toFixed(0)} MiB`, 'under 100 MB');
  row('  GET /workspace meanwhile', `${spread(answers)}, ${answers.length} answers`, 'within 100 ms');
}

console.log(
  `Generating ${CAPTURES} captures of about 150 KB (load average ${os.loadavg()[0].toFixed(1)} on ${os.availableParallelism()} cores)…`,
);
const project = generateProject(SCREENS);
const { dataDir, projectId } = await generateDataDir(project, CAPTURES);
const captures = path.join(dataDir, 'captures');
const noise = noisePng();
let imageBytes = 0;
for (const name of fs.readdirSync(captures)) {
  const file = path.join(captures, name);
  fs.rmSync(file);
  const bytes = tagged(noise, name);
  fs.writeFileSync(file, bytes, { mode: 0o600 });
  imageBytes += bytes.length;
}
console.log(`images: ${(imageBytes / 1e6).toFixed(0)} MB in ${fs.readdirSync(captures).length} files\n`);

const engine = await startEngine({ dataDir });
const out = tempDir('quendry-bench-transfer-');
try {
  const query = `?projectId=${projectId}`;
  await getWorkspace(engine, query);
  row('figure', 'measured', 'target');
  // What the machine's own load does to answer times, with nothing being moved.
  const idle = await measure(engine, query, () => new Promise((resolve) => setTimeout(resolve, 5000)));
  row('GET /workspace with no transfer', spread(idle.answers));

  const downloaded = path.join(out, 'download.dadero');
  const download = await measure(engine, query, async () => {
    const res = await new Promise((resolve, reject) =>
      http
        .get(
          {
            agent,
            host: '127.0.0.1',
            port: engine.port,
            path: `/api/export${query}`,
            headers: { Host: `127.0.0.1:${engine.port}`, Authorization: `Bearer ${engine.token}` },
          },
          resolve,
        )
        .on('error', reject),
    );
    await new Promise((resolve, reject) =>
      res.pipe(fs.createWriteStream(downloaded)).on('close', resolve).on('error', reject),
    );
    return res.statusCode;
  });
  report('GET /export (download)', download, `, ${(fs.statSync(downloaded).size / 1e6).toFixed(0)} MB`);

  const written = await measure(engine, query, () =>
    engine.api('POST', '/export-file', { projectId, destination: path.join(out, 'file.dadero') }),
  );
  report('POST /export-file', written);

  const uploaded = await measure(engine, query, async () => {
    const res = await new Promise((resolve, reject) => {
      const req = http.request(
        {
          host: '127.0.0.1',
          port: engine.port,
          method: 'POST',
          path: '/api/import',
          headers: {
            Host: `127.0.0.1:${engine.port}`,
            Authorization: `Bearer ${engine.token}`,
            'Content-Length': fs.statSync(downloaded).size,
          },
        },
        resolve,
      );
      req.on('error', reject);
      fs.createReadStream(downloaded).pipe(req);
    });
    res.resume();
    await new Promise((resolve) => res.on('end', resolve));
    return res.statusCode;
  });
  report('POST /import (upload)', uploaded, `, status ${uploaded.result}`);

  const imported = await measure(engine, query, () =>
    engine.api('POST', '/import-file', { source: path.join(out, 'file.dadero') }),
  );
  report('POST /import-file', imported, `, status ${imported.result.status}`);
  console.log(`load average at the end: ${os.loadavg()[0].toFixed(1)}`);
} finally {
  await engine.stop();
}
