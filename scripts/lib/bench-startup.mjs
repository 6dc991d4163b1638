// Start-up of the shell beside a bare GTK 3 window with one WebKitWebView, measured the same way in
// one run: WebKitWebDriver launches each program through a wrapper that notes the launch time;
// first paint comes from the page's paint timing (for the shell, not before its start-up trace
// shows the engine ready); memory is the resident size of the program and its web processes, the
// engine apart, once the start has settled. Prints figures beside their targets; asserts nothing.
import { readFileSync, readdirSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  executable,
  makeSandbox,
  programPid,
  startSession,
  waitFor,
} from '../../shell/tests/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const bareBinary = process.argv[3];

function rssKiB(pid) {
  try {
    return Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
  } catch {
    return 0;
  }
}

function childrenByParent() {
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
  return children;
}

// Resident MiB of the program with its web processes, and of the engine's process tree.
function memory(sandbox, binary) {
  const children = childrenByParent();
  const program = programPid(sandbox, binary);
  const exes = new Map(sandbox.processes().map((p) => [p.pid, p.exe]));
  const sum = (root, skip) => {
    let total = 0;
    const stack = [root];
    while (stack.length) {
      const pid = stack.pop();
      if (skip(pid)) continue;
      total += rssKiB(pid);
      stack.push(...(children.get(pid) ?? []));
    }
    return total / 1024;
  };
  const isEngine = (pid) => basename(exes.get(pid) ?? '') === 'orvel-node';
  const engine = (children.get(program) ?? []).find(isEngine);
  return {
    app: sum(program, isEngine),
    engine: engine ? sum(engine, () => false) : 0,
  };
}

// The shell's start-up marks, in milliseconds after the launch.
function traceMarks(file, launched) {
  const marks = {};
  let text = '';
  try {
    text = readFileSync(file, 'utf8');
  } catch {
    return marks;
  }
  for (const line of text.split('\n')) {
    const space = line.indexOf(' ');
    if (space > 0) marks[line.slice(space + 1)] ??= Number(line.slice(0, space)) - launched;
  }
  return marks;
}

async function measure(binary, { engine }) {
  const sandbox = makeSandbox();
  const trace = join(sandbox.root, 'trace');
  sandbox.env.ORVEL_STARTUP_TRACE = trace;
  // As the app is run: the engine opens with the demo project connected.
  sandbox.env.ORVEL_DEMO_PROJECT = resolve(import.meta.dirname, '../../examples/trailhead');
  try {
    const app = await startSession(sandbox, { binary });
    const paint = await waitFor(
      () =>
        app.run(`
          const p = performance.getEntriesByType('paint')
            .find((e) => e.name === 'first-contentful-paint');
          done(p ? performance.timeOrigin + p.startTime : null);`),
      { what: 'first paint' },
    );
    const launched = app.launchedAt();
    const pageMarks = await app.run(`
      done(performance.getEntriesByType('mark').map((m) => [m.name, performance.timeOrigin + m.startTime]));`);
    if (engine) {
      await waitFor(() => 'engine ready' in traceMarks(trace, launched), { what: 'the engine' });
    }
    const marks = traceMarks(trace, launched);
    marks['first contentful paint'] = paint - launched;
    for (const [name, at] of pageMarks) marks[name] = at - launched;
    // Let the page, its first requests and the engine's start settle before reading memory.
    await sleep(1500);
    const resident = memory(sandbox, binary);
    await app.stop();
    const ready = Math.max(marks['first contentful paint'], marks['engine ready'] ?? 0);
    return { ready, ...resident, marks };
  } finally {
    await sandbox.cleanup();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const bare = [];
const shell = [];
for (let i = 0; i < runs; i++) {
  bare.push(await measure(bareBinary, { engine: false }));
  shell.push(await measure(executable, { engine: true }));
}

const of = (list, key) => median(list.map((r) => r[key]));
const row = (label, a, b, unit, target) =>
  console.log(
    `${label.padEnd(34)}${`${a.toFixed(0)} ${unit}`.padStart(10)}${`${b.toFixed(0)} ${unit}`.padStart(12)}` +
      `${(b / a).toFixed(2).padStart(8)}${target.padStart(10)}`,
  );
console.log(
  `start-up, median of ${runs} runs each, both launched by WebKitWebDriver under the same display`,
);
console.log(
  `${''.padEnd(34)}${'bare'.padStart(10)}${'Quendry'.padStart(12)}${'ratio'.padStart(8)}${'target'.padStart(10)}`,
);
row('first paint, engine ready', of(bare, 'ready'), of(shell, 'ready'), 'ms', '<= 1.15');
row('resident: program + web processes', of(bare, 'app'), of(shell, 'app'), 'MiB', '<= 1.10');
console.log(
  `${'resident: engine (demo project)'.padEnd(34)}${`${of(shell, 'engine').toFixed(0)} MiB`.padStart(22)}${'<= 60 MiB'.padStart(18)}`,
);
console.log('where the time went (median ms after launch):');
const markAt = (list, name) => median(list.map((r) => r.marks[name] ?? Number.NaN));
const names = Object.keys(shell[0].marks).sort((a, b) => shell[0].marks[a] - shell[0].marks[b]);
for (const name of names) {
  const before = name in bare[0].marks ? markAt(bare, name).toFixed(0) : '';
  console.log(
    `  ${name.padEnd(32)}${before.padStart(10)}${markAt(shell, name).toFixed(0).padStart(12)}`,
  );
}
