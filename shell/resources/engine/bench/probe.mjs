// Runs as a process of its own beside the benchmark: sends one cheap request
// (a CORS preflight, answered before any route) to the engine every few
// milliseconds, so that any time its event loop is held up shows as a slow answer.
// Messages in: {port} (again after a restart), {phase} whenever the benchmark
// moves on, and {report: true}, answered with {phases: {name: {count, longest, over}}}.
import http from 'node:http';

const STALL_MS = 50;
// Short against a stall, long enough that the probe itself costs the engine little.
const GAP_MS = 10;
const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
const phases = {};
let phase = 'start';
let port;

function probe() {
  return new Promise((resolve) => {
    const started = performance.now();
    const req = http.request(
      {
        agent,
        host: '127.0.0.1',
        port,
        method: 'OPTIONS',
        path: '/api/workspace',
        headers: { Host: `127.0.0.1:${port}`, Origin: 'quendry://localhost' },
      },
      (res) => {
        res.resume();
        res.on('end', () => resolve(performance.now() - started));
      },
    );
    req.on('error', () => resolve(null));
    req.end();
  });
}

async function run() {
  for (;;) {
    const ms = await probe();
    if (ms === null) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      continue;
    }
    const stats = (phases[phase] ??= { count: 0, longest: 0, over: 0 });
    stats.count += 1;
    stats.longest = Math.max(stats.longest, ms);
    if (ms > STALL_MS) stats.over += 1;
    await new Promise((resolve) => setTimeout(resolve, GAP_MS));
  }
}

// A benchmark that ends, however it ends, takes its probe with it.
process.on('disconnect', () => process.exit(0));
process.on('message', (message) => {
  if (message.port !== undefined) {
    if (port === undefined) run();
    port = message.port;
  }
  if (message.phase !== undefined) phase = message.phase;
  if (message.report) process.send({ phases });
});
