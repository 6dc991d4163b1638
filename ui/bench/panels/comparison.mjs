// Two 1200×2600 captures of one state compared, one following the other: starting the
// comparison, the first difference render, mode switches (which must reuse the cached images:
// the rows count image requests), and dragging the divider one pointer move a frame (which must
// change nothing but the clip: the changes it made are printed).

import { captureProject, connectProject, openInterface } from '../../e2e/harness.mjs';
import { makePaintProject } from '../../e2e/paint-project.mjs';
import { scriptMs } from '../script-time.mjs';
import { whenShown } from '../when-shown.mjs';

const INTERACTION_MS = 100;
const FRAME_MS = 1000 / 60;
const DRAG_FRAMES = 60;
const SWITCH_ROUNDS = 5;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const img = (alt) => `img[alt="${alt}"]`;
const BOTH = [`${img('Before Capture')}, ${img('After Capture')}`, 2];
// What each mode shows once its images are in: a selector and how many it matches.
const MODE_IMAGES = {
  'Side by Side': BOTH,
  Slider: BOTH,
  Difference: [img('Capture Difference'), 1],
};

/**
 * Where to press the element: found before the measured interaction, whose press is then the
 * pointer's alone, without the test driver's own work of finding elements in the page.
 */
async function centre(locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function press(page, { x, y }) {
  await page.mouse.click(x, y);
}

/** What the drag changed in the page: "element class: attribute" for each kind of change. */
function watchChanges(page) {
  return page.evaluate(() => {
    const seen = new Set();
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        const target = record.target.nodeType === 1 ? record.target : record.target.parentElement;
        seen.add(`${target.className || target.tagName}: ${record.attributeName ?? record.type}`);
      }
    });
    observer.observe(document.body, {
      subtree: true,
      childList: true,
      attributes: true,
      characterData: true,
    });
    window.__changes = () => {
      observer.disconnect();
      return [...seen].sort();
    };
  });
}

export default async function comparison(stack) {
  const painted = makePaintProject(stack.base, 'Large');
  painted.setSize(1200, 2600);
  const project = await connectProject(stack.engine, painted.root);
  await captureProject(stack.engine, project.id);
  await captureProject(stack.engine, project.id);

  const { context, page } = await openInterface(stack, {
    storage: {
      'orvel.page': 'workspace',
      'orvel.project': project.id,
      'orvel.directory': 'closed',
    },
  });
  const images = [];
  page.on('request', (request) => {
    if (/\/captures\/[^/]+\/(image|diff)$/.test(new URL(request.url()).pathname))
      images.push(request.url());
  });
  try {
    await page.locator('.react-flow__node[data-id="home"]').click();
    const panel = page.getByRole('region', { name: 'Home Details' });
    await panel.getByRole('tab', { name: 'Source' }).click();
    const compare = panel.getByRole('button', { name: /^Compare Capture/ }).first();
    await compare.waitFor();

    const rows = [];
    const measure = async (name, interaction, target = INTERACTION_MS) => {
      const before = images.length;
      const ms = await scriptMs(page, interaction);
      const fetched = images.length - before;
      rows.push({ name: `${name} (${fetched} image requests)`, ms, target });
    };

    const start = await centre(compare);
    await measure('start, side by side', async () => {
      await press(page, start);
      await whenShown(page, ...MODE_IMAGES['Side by Side']);
    });
    const tabs = {};
    for (const mode of Object.keys(MODE_IMAGES))
      tabs[mode] = await centre(page.getByRole('tab', { name: mode, exact: true }));
    const switchMode = async (mode) => {
      await press(page, tabs[mode]);
      await whenShown(page, ...MODE_IMAGES[mode]);
    };
    await measure('first difference render', () => switchMode('Difference'));
    const switches = [];
    const fetchedBefore = images.length;
    for (let round = 0; round < SWITCH_ROUNDS; round += 1) {
      for (const mode of ['Slider', 'Side by Side', 'Difference'])
        switches.push(await scriptMs(page, () => switchMode(mode)));
    }
    const refetched = images.length - fetchedBefore;
    rows.push({
      name: `mode switch, median of ${switches.length} (${refetched} image requests)`,
      ms: percentile(switches, 50),
      target: INTERACTION_MS,
    });
    rows.push({ name: 'mode switch, worst', ms: Math.max(...switches), target: INTERACTION_MS });
    await switchMode('Slider');

    const frame = page.getByRole('tabpanel', { name: 'Slider' }).locator('> *');
    const box = await frame.boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width / 2, y);
    await page.mouse.down();
    await watchChanges(page);
    const frames = [];
    for (let step = 1; step <= DRAG_FRAMES; step += 1) {
      const x = box.x + box.width * (0.5 - 0.45 * Math.sin((step / DRAG_FRAMES) * Math.PI));
      frames.push(await scriptMs(page, () => page.mouse.move(x, y)));
    }
    await page.mouse.up();
    const changes = await page.evaluate(() => window.__changes());
    rows.push({ name: 'slider drag, median frame', ms: percentile(frames, 50), target: FRAME_MS });
    rows.push({ name: 'slider drag, p95 frame', ms: percentile(frames, 95), target: FRAME_MS });
    console.log(`comparison: the drag changed ${changes.join('; ')}`);
    return rows;
  } finally {
    await context.close();
  }
}
