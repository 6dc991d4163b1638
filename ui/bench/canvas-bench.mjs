// Canvas benchmark: the screen canvas with 250, 1,000 and 2,000 cards of a generated project
// served by the real engine, against a plain @xyflow/react page with as many plain nodes, both
// driven through every zoom band by the same pan-and-zoom script in Chromium. Prints frame
// times (median, p95, max), long tasks and the JS heap, and our figures as a ratio of the
// plain page's. Measures and prints; asserts nothing.
//
// Usage: scripts/bench-canvas [--cards 250,1000,2000]   (builds the interface first)

import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { build } from 'vite';
import {
  captureProject,
  connectProject,
  launchChromium,
  REPO,
  startEngine,
  startServer,
} from '../e2e/harness.mjs';
import { generateProject } from './generate.mjs';
import { panAndZoomThroughBands } from './measure.mjs';

const UI = join(REPO, 'ui');
const CAPTURE = join(REPO, 'shell', 'resources', 'engine', 'bench', 'generated-capture.mjs');
const VIEW = { width: 1440, height: 900 };
const IMAGES_WAIT_MS = 120_000;

// The thumbnail widths the sweep asks for at a device pixel ratio of 1 (56 up to z ≈ 0.24, 300
// beyond); the engine renders each once and keeps it.
const SWEEP_WIDTHS = [56, 300];
const RENDERS_AT_ONCE = 4;

const { values } = parseArgs({ options: { cards: { type: 'string', default: '250,1000,2000' } } });
const SIZES = values.cards.split(',').map(Number);

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

function summarise({ frames, longTasks, bands }, heap) {
  return {
    frames: frames.length,
    median: percentile(frames, 50),
    p95: percentile(frames, 95),
    max: Math.max(...frames),
    longTasks: longTasks.length,
    longTaskMs: longTasks.reduce((sum, ms) => sum + ms, 0),
    heapMb: heap / 1024 / 1024,
    bands,
  };
}

async function heapAfterCollection(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  await session.detach();
  return usedSize;
}

async function measure(page) {
  await page.waitForTimeout(500);
  const run = await page.evaluate(panAndZoomThroughBands);
  return summarise(run, await heapAfterCollection(page));
}

/**
 * Has the engine render every thumbnail the sweep will ask for, as it would have for a project
 * that has been open before: the figures then show the drawing, not the engine's one-time
 * renders competing with the page for the same cores.
 */
async function renderThumbnails(engine, projectId) {
  const workspace = await (
    await engine.api(`/workspace?projectId=${encodeURIComponent(projectId)}`)
  ).json();
  const paths = workspace.captures.flatMap((capture) =>
    SWEEP_WIDTHS.map((width) => `/captures/${capture.id}/thumbnail?width=${width}`),
  );
  const next = async () => {
    for (let path = paths.pop(); path !== undefined; path = paths.pop()) {
      for (;;) {
        const response = await engine.api(path);
        await response.arrayBuffer();
        if (response.ok) break;
        if (response.status !== 429) throw new Error(`${path}: ${response.status}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
  };
  await Promise.all(Array.from({ length: RENDERS_AT_ONCE }, next));
}

async function runCanvas(browser, server, project, cards) {
  const context = await browser.newContext({ viewport: VIEW, colorScheme: 'dark' });
  await context.addInitScript((id) => {
    localStorage.setItem('orvel.page', 'workspace');
    localStorage.setItem('orvel.project', id);
    localStorage.setItem('orvel.directory', 'closed');
  }, project.id);
  const page = await context.newPage();
  try {
    const started = Date.now();
    await page.goto(server.url);
    await page.locator('.react-flow__node-screen').first().waitFor({ timeout: 60_000 });
    const shown = Date.now() - started;
    // Every card's small thumbnail (shared with the minimap) before measuring, so the figures
    // show drawing rather than the first downloads; the minimap's surface counts those it drew.
    const drawn = () =>
      Number(document.querySelector('.minimap-cards canvas')?.dataset.thumbnails ?? 0);
    await page
      .waitForFunction(
        (count) =>
          Number(document.querySelector('.minimap-cards canvas')?.dataset.thumbnails ?? 0) >= count,
        cards,
        { timeout: IMAGES_WAIT_MS, polling: 500 },
      )
      .catch(() => {});
    const images = await page.evaluate(drawn);
    const loaded = Date.now() - started;
    return { ...(await measure(page)), shownMs: shown, imagesMs: loaded, images };
  } finally {
    await context.close();
  }
}

async function runPlain(browser, plainServer, cards) {
  const context = await browser.newContext({ viewport: VIEW, colorScheme: 'dark' });
  const page = await context.newPage();
  try {
    await page.goto(`${plainServer.url}index.html?cards=${cards}`);
    await page.locator('.react-flow__node').first().waitFor({ timeout: 60_000 });
    await page.waitForTimeout(1_000);
    return await measure(page);
  } finally {
    await context.close();
  }
}

const ms = (value) => `${value.toFixed(1)} ms`.padStart(9);
const ratio = (ours, plain) => (plain > 0 ? `${(ours / plain).toFixed(2)}×` : '–').padStart(7);

function printSize(cards, ours, plain) {
  console.log(
    `\n${cards} cards  (${ours.frames} / ${plain.frames} frames; zoom stops ${ours.bands.map((z) => z.toFixed(3)).join(', ')})`,
  );
  console.log(
    `  canvas shown after ${(ours.shownMs / 1000).toFixed(1)} s; ${ours.images} of ${cards} thumbnails after ${(ours.imagesMs / 1000).toFixed(1)} s`,
  );
  console.log('                      canvas      plain    ratio');
  const row = (label, a, b, format = ms) =>
    console.log(`  ${label.padEnd(16)}${format(a)}  ${format(b)}  ${ratio(a, b)}`);
  row('frame median', ours.median, plain.median);
  row('frame p95', ours.p95, plain.p95);
  row('frame max', ours.max, plain.max);
  row('long tasks', ours.longTasks, plain.longTasks, (n) => String(n).padStart(9));
  row('long task time', ours.longTaskMs, plain.longTaskMs);
  row('JS heap', ours.heapMb, plain.heapMb, (mb) => `${mb.toFixed(1)} MB`.padStart(9));
}

async function main() {
  const base = mkdtempSync(join(tmpdir(), 'quendry-bench-canvas-'));
  const dataDir = join(base, 'data');
  mkdirSync(dataDir);
  const plainDir = join(base, 'plain');
  let engine;
  let server;
  let plainServer;
  let browser;
  try {
    console.log('building the plain page…');
    await build({
      root: join(UI, 'bench', 'plain'),
      base: './',
      configFile: false,
      logLevel: 'warn',
      build: {
        outDir: plainDir,
        emptyOutDir: true,
        rolldownOptions: {
          onwarn(warning, warn) {
            // Directives meant for server rendering, which the page never does.
            if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
          },
        },
      },
    });
    engine = await startEngine(dataDir);
    server = await startServer(dataDir);
    plainServer = await startServer(dataDir, { dist: plainDir });
    browser = await launchChromium();
    console.log(
      `Chromium ${browser.version()}, ${VIEW.width}×${VIEW.height}, one wheel event a frame`,
    );

    for (const cards of SIZES) {
      const root = generateProject(base, cards, CAPTURE);
      const project = await connectProject(engine, root);
      const started = Date.now();
      await captureProject(engine, project.id, 900_000);
      console.log(`\ncaptured ${cards} screens in ${((Date.now() - started) / 1000).toFixed(1)} s`);
      const rendering = Date.now();
      await renderThumbnails(engine, project.id);
      console.log(
        `rendered their ${SWEEP_WIDTHS.join(' and ')} px thumbnails in ${((Date.now() - rendering) / 1000).toFixed(1)} s`,
      );
      const ours = await runCanvas(browser, server, project, cards);
      const plain = await runPlain(browser, plainServer, cards);
      printSize(cards, ours, plain);
    }
  } finally {
    await browser?.close().catch(() => {});
    await plainServer?.stop();
    await server?.stop();
    await engine?.stop();
    rmSync(base, { recursive: true, force: true });
  }
}

await main();
