import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { generateProject } from '../bench/generate.mjs';
import { captureProject, startStack } from './harness.mjs';

const CARDS = 2_000;

describe('a map of 2,000 cards in Chromium against the real engine', () => {
  let stack;
  let project;

  before(async () => {
    stack = await startStack({ roots: (base) => [generateProject(base, CARDS)] });
    [project] = stack.projects;
    await captureProject(stack.engine, project.id);
  });

  after(async () => {
    await stack?.close();
  });

  /**
   * A page on the project in a fresh context whose local storage holds `storage`; `prepare`
   * runs before the page loads.
   */
  async function openProject(storage = {}, prepare = async () => {}) {
    const context = await stack.browser.newContext({ viewport: { width: 1440, height: 900 } });
    await context.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await prepare(context, page);
    await page.goto(stack.server.url);
    return { context, page, problems };
  }

  const projectStorage = () => ({
    'orvel.page': 'workspace',
    'orvel.project': project.id,
    'orvel.directory': 'closed',
  });

  /** A viewport at the Screens preset with the first card near its top left. */
  async function nearFirstCard() {
    // The far-out map needs no images for this; none are asked of the engine.
    const { context, page } = await openProject(projectStorage(), (opened) =>
      opened.route('**/api/captures/**', (route) => route.abort()),
    );
    try {
      const transform = await page
        .locator('.react-flow__node-screen')
        .first()
        .evaluate((node) => node.style.transform);
      const [, x, y] = /translate\(([-\d.e]+)px, ([-\d.e]+)px\)/.exec(transform).map(Number);
      const zoom = 0.42;
      return { x: 200 - x * zoom, y: 150 - y * zoom, zoom, layout: 'regions-v1' };
    } finally {
      await context.close();
    }
  }

  it("loads the images of the cards in view before the minimap's", async () => {
    const viewport = await nearFirstCard();
    const loads = [];
    const loadOf = (request) => loads.find((load) => load.request === request);
    let minimapAsked;
    const minimapAsks = new Promise((resolve) => (minimapAsked = resolve));
    const { context, page, problems } = await openProject(
      { ...projectStorage(), [`orvel.viewport.${project.id}`]: JSON.stringify(viewport) },
      (_context, opened) => {
        opened.on('request', (request) => {
          const { pathname } = new URL(request.url());
          if (!pathname.startsWith('/api/captures/')) return;
          const minimap = pathname === '/api/captures/sheet';
          loads.push({ request, minimap, started: performance.now(), finished: null });
          if (minimap) minimapAsked();
        });
        opened.on('requestfinished', (request) => {
          const load = loadOf(request);
          if (load) load.finished = performance.now();
        });
      },
    );
    try {
      // Every card in view shows its image; then the minimap asks for its thumbnails.
      await page.waitForFunction(
        () => {
          const inView = (element) => {
            const box = element.getBoundingClientRect();
            return (
              box.right > 0 && box.bottom > 0 && box.left < innerWidth && box.top < innerHeight
            );
          };
          const cards = [...document.querySelectorAll('.react-flow__node-screen')].filter(inView);
          return cards.length > 0 && cards.every((card) => card.querySelector('img')?.complete);
        },
        undefined,
        { timeout: 60_000, polling: 100 },
      );
      await minimapAsks;
      const inView = loads.filter((load) => !load.minimap);
      const minimap = loads.filter((load) => load.minimap);
      assert.ok(inView.length >= 10, `${inView.length} images in view`);
      assert.ok(inView.every((load) => load.finished !== null));
      const lastInView = Math.max(...inView.map((load) => load.finished));
      const firstMinimap = Math.min(...minimap.map((load) => load.started));
      assert.ok(
        lastInView <= firstMinimap,
        `the minimap asked ${(lastInView - firstMinimap).toFixed(0)} ms before the last image in view arrived`,
      );
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('scrolls the directory to the link of a card selected on the canvas', async () => {
    // A card of the region listed last, whose link lies far below the top of the list.
    const { context: first, page: probe } = await openProject({
      ...projectStorage(),
      'orvel.directory': 'open',
    });
    let target;
    try {
      const last = await probe.locator('.directory-region-name').last().textContent();
      const ofRegion = project.config.screens.filter(
        (screen) => screen.group.replace(/^[A-Z]+ · /, '') === last,
      );
      target = ofRegion.at(-1).id;
      // The far-out map brings its cards in over a few frames.
      await probe.locator(`.react-flow__node[data-id="${target}"]`).waitFor({ state: 'attached' });
      const transform = await probe
        .locator(`.react-flow__node[data-id="${target}"]`)
        .evaluate((node) => node.style.transform);
      const [, x, y] = /translate\(([-\d.e]+)px, ([-\d.e]+)px\)/.exec(transform).map(Number);
      target = { id: target, viewport: { x: 200 - x * 0.42, y: 150 - y * 0.42, zoom: 0.42 } };
    } finally {
      await first.close();
    }
    const { context, page, problems } = await openProject({
      ...projectStorage(),
      'orvel.directory': 'open',
      [`orvel.viewport.${project.id}`]: JSON.stringify({
        ...target.viewport,
        layout: 'regions-v1',
      }),
    });
    try {
      await page.locator(`.react-flow__node[data-id="${target.id}"]`).click();
      const link = page.locator('.directory-link[aria-current="true"]');
      await link.waitFor();
      await page.waitForFunction(() => {
        const list = document.querySelector('.directory-list').getBoundingClientRect();
        const shown = document
          .querySelector('.directory-link[aria-current="true"]')
          .getBoundingClientRect();
        return shown.top >= list.top && shown.bottom <= list.bottom;
      });
      assert.ok(
        await page.locator('.directory-list').evaluate((list) => list.scrollTop > 0),
        'the list scrolled',
      );
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
