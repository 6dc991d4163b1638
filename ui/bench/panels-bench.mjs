// Runs every scenario module of bench/panels/ against one real engine, the interface's server
// and Chromium, and prints one table: each row's figure beside its target. A scenario module
// default-exports `async (stack) => [{ name, ms, target }]`; `stack` holds `base` (a temporary
// folder for its projects), `dataDir`, `engine`, `server` and `browser` (see e2e/harness.mjs).
// A failing scenario is reported and the others still run. Measures and prints; asserts nothing.
//
// Usage: scripts/bench-panels [scenario…]   (builds the interface first)

import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, REPO, startEngine, startServer } from '../e2e/harness.mjs';

const SCENARIOS = join(REPO, 'ui', 'bench', 'panels');

function scenarioFiles(only) {
  const files = readdirSync(SCENARIOS)
    .filter((name) => name.endsWith('.mjs'))
    .sort()
    .map((name) => join(SCENARIOS, name));
  if (only.length === 0) return files;
  const chosen = files.filter((file) => only.includes(basename(file, '.mjs')));
  if (chosen.length !== only.length)
    throw new Error(
      `Unknown scenario among ${only.join(', ')}; known: ${files.map((f) => basename(f, '.mjs')).join(', ')}`,
    );
  return chosen;
}

function printTable(rows) {
  const width = Math.max(8, ...rows.map((row) => row.name.length));
  const figure = (ms) => (Number.isFinite(ms) ? `${ms.toFixed(1)} ms` : '–');
  console.log(`\n${'scenario'.padEnd(width)}  ${'script'.padStart(10)}  ${'target'.padStart(10)}`);
  for (const row of rows) {
    const verdict = row.error ? `failed: ${row.error}` : row.ms <= row.target ? 'within' : 'over';
    console.log(
      `${row.name.padEnd(width)}  ${figure(row.ms).padStart(10)}  ${`< ${figure(row.target)}`.padStart(10)}  ${verdict}`,
    );
  }
}

async function main(only) {
  const files = scenarioFiles(only);
  const base = mkdtempSync(join(tmpdir(), 'quendry-bench-panels-'));
  const stack = { base, dataDir: join(base, 'data') };
  mkdirSync(stack.dataDir);
  const rows = [];
  try {
    stack.engine = await startEngine(stack.dataDir);
    stack.server = await startServer(stack.dataDir);
    stack.browser = await launchChromium();
    console.log(`Chromium ${stack.browser.version()}; script time per interaction`);
    for (const file of files) {
      const name = basename(file, '.mjs');
      const started = Date.now();
      try {
        const { default: scenario } = await import(pathToFileURL(file).href);
        const produced = await scenario(stack);
        rows.push(...produced.map((row) => ({ ...row, name: `${name}: ${row.name}` })));
        console.log(
          `${name}: ${produced.length} rows in ${((Date.now() - started) / 1000).toFixed(1)} s`,
        );
      } catch (failure) {
        console.error(`${name} failed:`, failure);
        rows.push({ name, ms: NaN, target: NaN, error: failure.message.split('\n')[0] });
      }
    }
  } finally {
    await stack.browser?.close().catch(() => {});
    await stack.server?.stop();
    await stack.engine?.stop();
    rmSync(base, { recursive: true, force: true });
  }
  printTable(rows);
  if (rows.some((row) => row.error)) process.exitCode = 1;
}

await main(process.argv.slice(2));
