// Measures start-up through WebKitWebDriver: from launch until the page reports its first paint
// with the engine record in hand, then the resident memory of the shell, its web processes and
// the engine.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { makeSandbox, startSession, waitFor } from '../../shell/tests/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);

function rssKiB(pid) {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    return Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

// The shell and everything it started: web processes, the engine.
function treeRss(rootPid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone
    }
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += rssKiB(pid);
    stack.push(...(children.get(pid) ?? []));
  }
  return total;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const startup = [];
const memory = [];
for (let i = 0; i < runs; i++) {
  const sandbox = makeSandbox();
  const began = Date.now();
  const app = await startSession(sandbox);
  const ready = await waitFor(
    () =>
      app.run(`
        const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
        window.__QUENDRY_DESKTOP__.invoke('connection').then(
          (c) => done(paint && c.port ? { origin: performance.timeOrigin, fcp: paint.startTime } : null),
          () => done(null));`),
    { what: 'first paint' },
  );
  startup.push(ready.origin + ready.fcp - began);
  await new Promise((r) => setTimeout(r, 1500));
  const shellPid = Number(
    execFileSync('pgrep', ['-n', '-f', 'Quendry.app/Contents/MacOS/quendry']).toString().trim(),
  );
  memory.push(treeRss(shellPid) / 1024);
  await app.stop();
  sandbox.cleanup();
}
console.log(`runs: ${runs}`);
console.log(`cold start to first paint with the engine ready: median ${median(startup).toFixed(0)} ms (min ${Math.min(...startup).toFixed(0)}, max ${Math.max(...startup).toFixed(0)})`);
console.log(`resident memory of shell + web processes + engine: median ${median(memory).toFixed(1)} MiB`);
