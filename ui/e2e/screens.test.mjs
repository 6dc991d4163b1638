// The screen directory and the screen panel in Chromium against the real engine, on a small
// project whose capture command paints a new colour per run.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  captureProject,
  connectProject,
  launchChromium,
  openInterface,
  startEngine,
  startServer,
} from './harness.mjs';
import { makePaintProject } from './paint-project.mjs';

const LONG_REGION = 'Settings and Account Management Across Every Platform';

/** Where the stage's capture is drawn on the page (it is contained in its box). */
const drawnImage = (page) =>
  page.locator('.pin-stage img').evaluate((image) => {
    const rect = image.getBoundingClientRect();
    const scale = Math.min(rect.width / image.naturalWidth, rect.height / image.naturalHeight);
    const width = image.naturalWidth * scale;
    const height = image.naturalHeight * scale;
    return {
      left: rect.left + (rect.width - width) / 2,
      top: rect.top + (rect.height - height) / 2,
      width,
      height,
    };
  });

const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });

describe('screen directory and screen panel in Chromium against the real engine', () => {
  const stack = {};
  let base;
  let paint;
  let project;

  const api = async (path, body) => {
    const response = await stack.engine.api(
      path,
      body && { method: 'POST', body: JSON.stringify(body) },
    );
    const json = await response.json();
    assert.ok(response.ok, `${path}: ${json.error}`);
    return json;
  };
  const comments = async () =>
    (await api(`/workspace?projectId=${encodeURIComponent(project.id)}`)).comments;
  const viewState = (view) => ({
    [`orvel.view.${project.id}`]: JSON.stringify({
      selectedScreen: null,
      selectedState: 'default',
      panel: null,
      search: '',
      filter: 'all',
      inspectorTab: 'States',
      ...view,
    }),
  });
  const open = (storage = {}, prepare = undefined) =>
    openInterface(stack, {
      storage: { 'orvel.page': 'workspace', 'orvel.project': project.id, ...storage },
      prepare,
    });

  before(async () => {
    base = mkdtempSync(join(tmpdir(), 'quendry-screens-'));
    const dataDir = join(base, 'data');
    mkdirSync(dataDir);
    stack.engine = await startEngine(dataDir);
    paint = makePaintProject(base);
    project = await connectProject(stack.engine, paint.root);
    stack.server = await startServer(dataDir);
    stack.browser = await launchChromium();
  });

  after(async () => {
    await stack.browser?.close().catch(() => {});
    await stack.server?.stop();
    await stack.engine?.stop();
    rmSync(base, { recursive: true, force: true });
  });

  it('counts screens, stale screens and open comments, and follows the engine', async () => {
    const { context, page, problems } = await open();
    try {
      const filters = page.getByRole('tablist', { name: 'Canvas Filter' });
      const count = (name) => filters.getByRole('tab', { name: new RegExp(`^${name} \\d+$`) });
      await count('Needs Capture').filter({ hasText: '4' }).waitFor();
      assert.equal(await count('All').textContent(), 'All4');
      assert.equal(await count('Changed').textContent(), 'Changed4');

      await captureProject(stack.engine, project.id);
      for (const body of ['Darker title', 'Wider button'])
        await api('/comments', {
          projectId: project.id,
          screenId: 'home',
          stateId: 'default',
          captureId: null,
          body,
          pin: null,
        });
      // Two comments on one screen count two.
      await count('Feedback').filter({ hasText: '2' }).waitFor();
      assert.equal(await count('Needs Capture').textContent(), 'Needs Capture0');
      assert.equal(await count('Changed').textContent(), 'Changed0');

      await count('Needs Capture').click();
      assert.equal(await count('Needs Capture').getAttribute('aria-selected'), 'true');
      assert.equal(await count('All').getAttribute('aria-selected'), 'false');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('expanding a region fits the canvas to it and stores the expanded map', async () => {
    // The stored viewport looks far away from every region.
    const away = JSON.stringify({ x: 40_000, y: 40_000, zoom: 1, layout: 'regions-v1' });
    // The canvas's code loads on first use; held back here until the region is opened, as on a
    // slow first load, so that the fit has to wait for the canvas.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const { context, page, problems } = await open(
      { [`orvel.viewport.${project.id}`]: away },
      (opened) =>
        opened.route('**/assets/ScreenCanvas-*.js', async (route) => {
          await held;
          await route.continue();
        }),
    );
    try {
      const region = page.getByRole('button', { name: new RegExp(LONG_REGION) });
      await region.waitFor();
      assert.equal(await region.getAttribute('aria-expanded'), 'false');
      const hull = page.locator(`.react-flow__node[data-id="region:${LONG_REGION}"]`);
      const pane = page.locator('.react-flow__pane');

      await region.click();
      assert.equal(await region.getAttribute('aria-expanded'), 'true');
      assert.equal(await pane.count(), 0, 'the canvas is not there yet');
      release();
      await page
        .getByRole('button', { name: 'Notification Preferences for Every Connected Device' })
        .waitFor();
      // The fit is animated: wait until the region stands inside the canvas.
      await page.waitForFunction(
        ([hullSelector]) => {
          const node = document.querySelector(hullSelector)?.getBoundingClientRect();
          const view = document.querySelector('.react-flow__pane')?.getBoundingClientRect();
          return (
            node &&
            view &&
            node.width > 0 &&
            node.left >= view.left - 1 &&
            node.right <= view.right + 1 &&
            node.top >= view.top - 1 &&
            node.bottom <= view.bottom + 1
          );
        },
        [`.react-flow__node[data-id="region:${LONG_REGION}"]`],
        { timeout: 5_000 },
      );
      assert.ok((await hull.boundingBox()).width > 0 && (await pane.boundingBox()).width > 0);
      const stored = await page.evaluate(
        (key) => JSON.parse(localStorage.getItem(key)),
        `orvel.regions.${project.id}`,
      );
      assert.deepEqual(stored, { [LONG_REGION]: true });

      // A link opens the screen panel, marked in the directory.
      const link = page.getByRole('button', { name: 'Privacy' });
      await link.click();
      await page.getByRole('region', { name: 'Privacy Details' }).waitFor();
      assert.equal(await link.getAttribute('aria-current'), 'true');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('a pin at the right edge of the drawn capture posts and comes back numbered', async () => {
    const { context, page, problems } = await open(
      viewState({ selectedScreen: 'home', panel: 'screen', inspectorTab: 'Feedback' }),
    );
    try {
      const panel = page.getByRole('region', { name: 'Home Details' });
      await panel.getByRole('tab', { name: /^Feedback/ }).waitFor();
      assert.equal(
        await panel.getByRole('tab', { name: /^Feedback/ }).getAttribute('aria-selected'),
        'true',
      );
      await page.locator('.pin-stage img').waitFor();
      await page.waitForFunction(() => document.querySelector('.pin-stage img').naturalWidth > 0);

      await panel.getByRole('button', { name: 'Mark Point' }).click();
      assert.equal(
        await panel.getByRole('button', { name: 'Select a Point' }).getAttribute('aria-pressed'),
        'true',
      );
      const image = await drawnImage(page);
      const stage = await page.locator('.pin-stage').boundingBox();
      // The capture is narrower than its box: its right edge is not the box's.
      assert.ok(stage.x + stage.width - (image.left + image.width) > 20);
      // Pointer positions are whole pixels: the first one at or past the edge.
      await page.mouse.click(Math.ceil(image.left + image.width), image.top + image.height / 2);
      await panel.getByRole('button', { name: 'Move Pin', exact: true }).waitFor();

      await panel.getByRole('textbox', { name: 'Comment' }).fill('Align the edge');
      await panel.getByRole('button', { name: 'Add Comment' }).click();
      const pin = panel.getByRole('button', { name: 'Comment 1: Align the edge' });
      await pin.waitFor();
      assert.equal(await pin.textContent(), '1');
      assert.equal(await panel.getByRole('textbox', { name: 'Comment' }).inputValue(), '');

      const posted = (await comments()).find((comment) => comment.body === 'Align the edge');
      assert.equal(posted.pin.x, 1);
      assert.ok(Math.abs(posted.pin.y - 0.5) < 0.01);
      assert.equal(posted.status, 'draft');
      // Drawn on the picture's edge, not on the box's (the panel may have scrolled meanwhile).
      const placed = centre(await pin.boundingBox());
      const now = await drawnImage(page);
      assert.ok(Math.abs(placed.x - (now.left + now.width)) < 1);
      assert.ok(Math.abs(placed.y - (now.top + now.height / 2)) < 1);
      const stored = await page.evaluate(
        (key) => localStorage.getItem(key),
        `orvel.draft.${project.id}.home.default`,
      );
      assert.equal(stored, null);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('opens the composer on request, and its draft survives a reload, bound to its capture', async () => {
    const { context, page, problems } = await open(
      viewState({ selectedScreen: 'profile', panel: 'screen', inspectorTab: 'States' }),
    );
    try {
      const panel = page.getByRole('region', { name: 'Profile Details' });
      const text = panel.getByRole('textbox', { name: 'Comment' });
      // Any entry point opens the composer through this event.
      await panel.getByRole('tab', { name: /^States/ }).waitFor();
      await page.evaluate(() => window.dispatchEvent(new Event('orvel:comment')));
      await page.waitForFunction(
        () => document.activeElement?.getAttribute('aria-label') === 'Comment',
      );
      assert.equal(
        await panel.getByRole('tab', { name: /^Feedback/ }).getAttribute('aria-selected'),
        'true',
      );
      await page.locator('.pin-stage img').waitFor();
      await text.fill('Keep this thought');
      const draft = await page.evaluate(
        (key) => JSON.parse(localStorage.getItem(key)),
        `orvel.draft.${project.id}.profile.default`,
      );
      const shown = (await api(`/workspace?projectId=${encodeURIComponent(project.id)}`)).captures
        .filter((capture) => capture.screenId === 'profile')
        .at(-1);
      assert.equal(draft.captureId, shown.id);

      await page.reload();
      await text.waitFor();
      assert.equal(await text.inputValue(), 'Keep this thought');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('pages in 25 captures of one state and compares two of them', async () => {
    paint.setCopies(25);
    await captureProject(stack.engine, project.id);
    const { context, page, problems } = await open(
      viewState({ selectedScreen: 'privacy', panel: 'screen', inspectorTab: 'Source' }),
    );
    try {
      const panel = page.getByRole('region', { name: 'Privacy Details' });
      const rows = panel.locator('.capture-row');
      const older = panel.getByRole('button', { name: 'Load Older Captures' });
      await older.waitFor();
      assert.equal(await rows.count(), 20);
      assert.equal(
        await rows.first().getByRole('button').first().getAttribute('aria-current'),
        'true',
      );

      await older.click();
      // One capture from the first run and 25 from this one.
      await rows.nth(25).waitFor();
      assert.equal(await rows.count(), 26);
      await older.waitFor({ state: 'detached' });

      await rows
        .nth(1)
        .getByRole('button', { name: /^Compare Capture/ })
        .click();
      await page.waitForFunction(() => !document.querySelector('.react-flow__pane'));
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
