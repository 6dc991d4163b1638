import assert from 'node:assert/strict';
import { existsSync, renameSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { captureProject, connectProject, openInterface, startStack } from './harness.mjs';
import { makePaintProject } from './paint-project.mjs';

// The engine answers 429 while it is busy rendering; the image loader waits and asks again, but
// Chromium still logs the refused request.
const unexpected = (problems) => problems.filter((text) => !/status of 429/.test(text));

const difference = (a, b) => a.map((channel, i) => Math.abs(channel - b[i]));
const MIDDLE = 0.5;

/** The colour in the middle of a PNG, decoded by the browser. */
function middleColour(page, png) {
  return page.evaluate(
    async (bytes) => {
      const blob = new Blob([new Uint8Array(bytes)], { type: 'image/png' });
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const x = Math.floor(bitmap.width / 2);
      const y = Math.floor(bitmap.height / 2);
      return [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
    },
    [...png],
  );
}

/** The colour on screen at a point of the element, given as fractions of its box. */
async function colourAt(page, locator, fx, fy) {
  const box = await locator.boundingBox();
  const clip = {
    x: Math.floor(box.x + box.width * fx),
    y: Math.floor(box.y + box.height * fy),
    width: 1,
    height: 1,
  };
  return middleColour(page, await page.screenshot({ clip }));
}

function assertColour(actual, expected, what) {
  const off = actual.some((channel, i) => Math.abs(channel - expected[i]) > 3);
  assert.ok(!off, `${what}: expected rgb(${expected}), saw rgb(${actual})`);
}

describe('capture comparison in Chromium against the real engine', () => {
  let stack;
  let project;
  // Three runs of the painter, one colour each: oldest first, each following the one before.
  let captures;
  let colours;
  const colour = (capture) => colours[captures.indexOf(capture)];

  before(async () => {
    stack = await startStack({ secondProject: false });
    project = await connectProject(stack.engine, makePaintProject(stack.base).root);
    for (let run = 0; run < 3; run += 1) await captureProject(stack.engine, project.id);
    const history = await stack.engine
      .api(`/capture-history?projectId=${project.id}&screenId=home&stateId=default`)
      .then((response) => response.json());
    captures = history.captures.reverse();
  });

  after(async () => {
    await stack?.close();
  });

  async function open() {
    const opened = await openInterface(stack, {
      storage: {
        'orvel.page': 'workspace',
        'orvel.project': project.id,
        'orvel.directory': 'closed',
      },
    });
    if (!colours) {
      colours = [];
      for (const { id } of captures) {
        const image = await stack.engine.api(`/captures/${id}/image`);
        colours.push(await middleColour(opened.page, Buffer.from(await image.arrayBuffer())));
      }
    }
    const diffs = [];
    opened.page.on('request', (request) => {
      const match = /\/captures\/([^/]+)\/diff$/.exec(new URL(request.url()).pathname);
      if (match) diffs.push(decodeURIComponent(match[1]));
    });
    return { ...opened, diffs };
  }

  /** Opens the screen's captures in its panel and compares the one at `row` (newest first). */
  async function compareRow(page, row) {
    const panel = page.getByRole('region', { name: 'Home Details' });
    if (!(await panel.isVisible())) {
      await page.locator('.react-flow__node[data-id="home"]').click();
      await panel.getByRole('tab', { name: 'Source' }).click();
    }
    await panel
      .getByRole('button', { name: /^Compare Capture/ })
      .nth(row)
      .click();
    await page.getByRole('tablist', { name: 'Comparison Mode' }).waitFor();
  }

  const tab = (page, name) => page.getByRole('tab', { name, exact: true });
  const image = (page, name) => page.getByRole('img', { name, exact: true });
  const divider = (page) => page.getByRole('slider', { name: 'Comparison Divider' });
  const content = (page, mode) => page.getByRole('tabpanel', { name: mode }).locator('> *');

  async function showMode(page, mode) {
    await tab(page, mode).click();
    assert.equal(await tab(page, mode).getAttribute('aria-selected'), 'true');
  }

  it('compares a capture with the one it follows side by side, under a divider and as the engine difference', async () => {
    const { context, page, problems, diffs } = await open();
    const [, previous, newest] = captures;
    try {
      await compareRow(page, 0);
      assert.equal(await tab(page, 'Side by Side').getAttribute('aria-selected'), 'true');
      await image(page, 'Before Capture').waitFor();
      await image(page, 'After Capture').waitFor();
      assertColour(
        await colourAt(page, image(page, 'Before Capture'), 0.5, MIDDLE),
        colour(previous),
        'before image',
      );
      assertColour(
        await colourAt(page, image(page, 'After Capture'), 0.5, MIDDLE),
        colour(newest),
        'after image',
      );

      await showMode(page, 'Slider');
      const frame = content(page, 'Slider');
      assert.equal(await divider(page).inputValue(), '50');
      assertColour(await colourAt(page, frame, 0.25, MIDDLE), colour(previous), 'left of 50');
      assertColour(await colourAt(page, frame, 0.75, MIDDLE), colour(newest), 'right of 50');

      // Pressing and dragging anywhere over the frame moves the divider there.
      const box = await frame.boundingBox();
      await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * MIDDLE);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * MIDDLE, { steps: 5 });
      await page.mouse.up();
      const dragged = Number(await divider(page).inputValue());
      assert.ok(Math.abs(dragged - 20) <= 1, `dragged to 20, divider at ${dragged}`);
      assertColour(await colourAt(page, frame, 0.3, MIDDLE), colour(newest), 'right of 20');

      await divider(page).press('Home');
      assertColour(await colourAt(page, frame, 0.05, MIDDLE), colour(newest), 'at 0, left edge');
      await divider(page).press('End');
      assertColour(await colourAt(page, frame, 0.95, MIDDLE), colour(previous), 'at 100, right');

      await showMode(page, 'Difference');
      const shown = image(page, 'Capture Difference');
      await shown.waitFor();
      assert.deepEqual(diffs, [newest.id]);
      assertColour(
        await colourAt(page, shown, 0.5, MIDDLE),
        difference(colour(newest), colour(previous)),
        'changed middle',
      );
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('swaps the captures keeping mode and divider, and starts another pair side by side at 50, blended', async () => {
    const { context, page, problems, diffs } = await open();
    const [oldest, previous, newest] = captures;
    try {
      await compareRow(page, 0);
      await showMode(page, 'Slider');
      await divider(page).press('Home');
      for (let step = 0; step < 30; step += 1) await divider(page).press('ArrowRight');
      await page.getByRole('button', { name: 'Swap Captures' }).click();
      assert.equal(await tab(page, 'Slider').getAttribute('aria-selected'), 'true');
      assert.equal(await divider(page).inputValue(), '30');
      const frame = content(page, 'Slider');
      assertColour(await colourAt(page, frame, 0.15, MIDDLE), colour(newest), 'swapped before');
      assertColour(await colourAt(page, frame, 0.6, MIDDLE), colour(previous), 'swapped after');

      // Swapped, the engine's difference is the before capture's: the same image, not a blend.
      await showMode(page, 'Difference');
      await image(page, 'Capture Difference').waitFor();
      assert.deepEqual(diffs, [newest.id]);

      // The oldest capture follows none: it is compared with the newest, which does not follow
      // it directly, so the view blends the two.
      await compareRow(page, 2);
      assert.equal(await tab(page, 'Side by Side').getAttribute('aria-selected'), 'true');
      await showMode(page, 'Slider');
      assert.equal(await divider(page).inputValue(), '50');
      await showMode(page, 'Difference');
      const blended = content(page, 'Difference');
      await image(page, 'After Difference').waitFor();
      await image(page, 'Before Capture').waitFor();
      assertColour(
        await colourAt(page, blended, 0.5, MIDDLE),
        difference(colour(newest), colour(oldest)),
        'blended middle',
      );
      assert.deepEqual(diffs, [newest.id]);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('shows "Image Unavailable" for a capture that cannot load, keeps the rest working, and "Retry" loads it once it is back', async () => {
    const { context, page, problems } = await open();
    const [oldest] = captures;
    const stored = join(stack.dataDir, 'captures', `${oldest.id}.png`);
    renameSync(stored, `${stored}.away`);
    try {
      await compareRow(page, 2);
      await showMode(page, 'Slider');
      const frame = content(page, 'Slider');
      await frame.getByText('Image Unavailable').waitFor();
      await image(page, 'After Capture').waitFor();
      await divider(page).press('End');
      assert.equal(await divider(page).inputValue(), '100');

      renameSync(`${stored}.away`, stored);
      // The press must reach "Retry" through the divider's control over the frame.
      await frame.getByRole('button', { name: 'Retry' }).click();
      await image(page, 'Before Capture').waitFor();
      assert.equal(await frame.getByText('Image Unavailable').count(), 0);
      const failures = unexpected(problems).filter((text) => !/status of 500/.test(text));
      assert.deepEqual(failures, []);
    } finally {
      if (existsSync(`${stored}.away`)) renameSync(`${stored}.away`, stored);
      await context.close();
    }
  });

  it('goes back to the canvas on Escape and on "Compare"', async () => {
    const { context, page, problems } = await open();
    const canvas = page.locator('.react-flow__node[data-id="home"]');
    try {
      await compareRow(page, 0);
      await showMode(page, 'Difference');
      await page.keyboard.press('Escape');
      await canvas.waitFor();
      assert.equal(await page.getByRole('tablist', { name: 'Comparison Mode' }).count(), 0);
      // The comparison took Escape; the panel stays for the next one.
      assert.ok(await page.getByRole('region', { name: 'Home Details' }).isVisible());

      await compareRow(page, 1);
      await page.getByRole('button', { name: 'Compare', exact: true }).click();
      await canvas.waitFor();
      assert.equal(await page.getByRole('tablist', { name: 'Comparison Mode' }).count(), 0);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });
});
