// Canvas benchmark: the screen canvas with 250, 1,000 and 2,000 cards of a generated project
// served by the real engine, against a plain @xyflow/react page with as many plain nodes, both
// driven through every zoom band by the same pan-and-zoom script in Chromium. Prints the time
// from the snapshot to the canvas shown and to every card in view drawn with its image (the
// plain page: from its script to its nodes shown), frame times (median, p95, max), long tasks
// and the JS heap, our figures as a ratio of the plain page's, and the canvas's JS heap and
// image memory at rest at each zoom preset. Measures and prints; asserts nothing.
//
// Usage: scripts/bench-canvas [--cards 250,1000,2000] [--keep DIR]   (builds the interface first)
// --keep keeps the data directory and the generated projects in DIR, so that a later run with
// the same DIR skips generating, capturing and rendering; what is measured stays the same, since
// every run renders the thumbnails the sweep needs before it opens the page anyway.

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
import { heapAfterCollection, imageMemory } from './memory.mjs';
import { openingTimes, recordOpening, recordPlainOpening } from './opening.mjs';

const UI = join(REPO, 'ui');
const VIEW = { width: 1440, height: 900 };
const IMAGES_WAIT_MS = 120_000;
const PRESETS = ['Orvel', 'Region', 'Screens', 'Detail'];
/** A view counts as at rest once every card in view has stayed drawn this long. */
const REST_MS = 1_000;

// The thumbnail widths the sweep asks for at a device pixel ratio of 1 (56 up to z ≈ 0.24, 300
// beyond); the engine renders each once and keeps it.
const SWEEP_WIDTHS = [56, 300];
const RENDERS_AT_ONCE = 4;

const { values } = parseArgs({
  options: { cards: { type: 'string', default: '250,1000,2000' }, keep: { type: 'string' } },
});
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

/** Whether a kept project already has a capture of every screen, from an earlier run. */
async function captured(engine, projectId) {
  if (!values.keep) return false;
  const workspace = await (
    await engine.api(`/workspace?projectId=${encodeURIComponent(projectId)}`)
  ).json();
  const screens = workspace.screens.filter((screen) => screen.projectId === projectId);
  const shot = new Set(workspace.captures.map((capture) => capture.screenId));
  return screens.length > 0 && screens.every((screen) => shot.has(screen.id));
}

/** Waits until every card in view has stayed drawn with its image for a while. */
async function atRest(page) {
  await page.waitForFunction(
    (ms) => {
      const { drawn } = window.__mapDrawn();
      window.__restSince = drawn ? (window.__restSince ?? performance.now()) : undefined;
      return drawn && performance.now() - window.__restSince >= ms;
    },
    REST_MS,
    { timeout: IMAGES_WAIT_MS, polling: 100 },
  );
}

/**
 * The JS heap and image memory at rest at each zoom preset, chosen in the zoom dock around the
 * middle of the first region.
 */
async function memoryByPreset(page, browser, project) {
  await page.evaluate(
    (detail) => window.dispatchEvent(new CustomEvent('orvel:fit-region', { detail })),
    { projectId: project.id, group: project.config.screens[0].group },
  );
  await atRest(page);
  const figures = [];
  for (const preset of PRESETS) {
    await page.getByRole('button', { name: 'Zoom Presets' }).click();
    await page.getByRole('button', { name: new RegExp(`^${preset}`) }).click();
    await atRest(page);
    const heap = await heapAfterCollection(page);
    figures.push({ preset, heap, images: await imageMemory(browser) });
  }
  return figures;
}

async function runCanvas(browser, server, project) {
  const context = await browser.newContext({ viewport: VIEW, colorScheme: 'dark' });
  await context.addInitScript((id) => {
    localStorage.setItem('orvel.page', 'workspace');
    localStorage.setItem('orvel.project', id);
    localStorage.setItem('orvel.directory', 'closed');
  }, project.id);
  await context.addInitScript(recordOpening);
  const page = await context.newPage();
  try {
    await page.goto(server.url);
    await page.waitForFunction(() => window.__opening.drawn !== null, undefined, {
      timeout: IMAGES_WAIT_MS,
      polling: 250,
    });
    const opening = await page.evaluate(openingTimes);
    const frames = await measure(page);
    return { ...frames, ...opening, memory: await memoryByPreset(page, browser, project) };
  } finally {
    await context.close();
  }
}

async function runPlain(browser, plainServer, cards) {
  const context = await browser.newContext({ viewport: VIEW, colorScheme: 'dark' });
  await context.addInitScript(recordPlainOpening);
  const page = await context.newPage();
  try {
    await page.goto(`${plainServer.url}index.html?cards=${cards}`);
    await page.waitForFunction(() => window.__opening.shown !== null, undefined, {
      timeout: 60_000,
    });
    await page.waitForTimeout(1_000);
    const shownMs = await page.evaluate(() => window.__opening.shown);
    return { ...(await measure(page)), shownMs };
  } finally {
    await context.close();
  }
}

const ms = (value) => `${value.toFixed(1)} ms`.padStart(9);
const ratio = (ours, plain) => (plain > 0 ? `${(ours / plain).toFixed(2)}×` : '–').padStart(7);

const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`.padStart(9);
const megabytes = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MB`.padStart(9);

function printSize(cards, ours, plain) {
  console.log(
    `\n${cards} cards  (${ours.frames} / ${plain.frames} frames; zoom stops ${ours.bands.map((z) => z.toFixed(3)).join(', ')})`,
  );
  console.log('                      canvas      plain    ratio');
  const row = (label, a, b, format = ms) =>
    console.log(`  ${label.padEnd(16)}${format(a)}  ${format(b)}  ${ratio(a, b)}`);
  row('canvas shown', ours.shownMs, plain.shownMs, seconds);
  console.log(`  ${'images in view'.padEnd(16)}${seconds(ours.drawnMs)}`);
  row('frame median', ours.median, plain.median);
  row('frame p95', ours.p95, plain.p95);
  row('frame max', ours.max, plain.max);
  row('long tasks', ours.longTasks, plain.longTasks, (n) => String(n).padStart(9));
  row('long task time', ours.longTaskMs, plain.longTaskMs);
  row('JS heap', ours.heapMb, plain.heapMb, (mb) => `${mb.toFixed(1)} MB`.padStart(9));
  console.log('  at rest            JS heap  surfaces   decoded    stored');
  for (const { preset, heap, images } of ours.memory) {
    const figures = [heap, images.surfaces, images.decoded, images.stored].map(megabytes);
    console.log(`  ${preset.padEnd(16)}${figures.join(' ')}`);
  }
}

async function main() {
  const base = values.keep ?? mkdtempSync(join(tmpdir(), 'quendry-bench-canvas-'));
  const dataDir = join(base, 'data');
  mkdirSync(dataDir, { recursive: true });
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
      const root = generateProject(base, cards);
      const project = await connectProject(engine, root);
      if (!(await captured(engine, project.id))) {
        const started = Date.now();
        await captureProject(engine, project.id, 900_000);
        console.log(
          `\ncaptured ${cards} screens in ${((Date.now() - started) / 1000).toFixed(1)} s`,
        );
      }
      const rendering = Date.now();
      await renderThumbnails(engine, project.id);
      console.log(
        `rendered their ${SWEEP_WIDTHS.join(' and ')} px thumbnails in ${((Date.now() - rendering) / 1000).toFixed(1)} s`,
      );
      const ours = await runCanvas(browser, server, project);
      const plain = await runPlain(browser, plainServer, cards);
      printSize(cards, ours, plain);
    }
  } finally {
    await browser?.close().catch(() => {});
    await plainServer?.stop();
    await server?.stop();
    await engine?.stop();
    if (!values.keep) rmSync(base, { recursive: true, force: true });
  }
}

await main();
