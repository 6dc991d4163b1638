// The feedback panel with 5,000 drafts: opening it, "Select All Drafts", and ticking one draft
// off and on. Each interaction is a pointer press on a place found beforehand, timed until the
// change it makes is on screen; the median of a few rounds is printed beside the target.

import { openInterface } from '../../e2e/harness.mjs';
import { seedFeedbackProject } from '../../e2e/feedback-fixture.mjs';
import { scriptMs } from '../script-time.mjs';

const DRAFTS = 5000;
const INTERACTION_MS = 100;
const ROUNDS = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Resolves once `check` (run in the page) holds, watching the page rather than polling it. */
function whenPage(page, check, arg) {
  return page.evaluate(
    ([source, value]) =>
      new Promise((resolve) => {
        const holds = new Function('value', `return (${source})(value);`);
        if (holds(value)) return resolve();
        const observer = new MutationObserver(() => {
          if (!holds(value)) return;
          observer.disconnect();
          resolve();
        });
        observer.observe(document.body, {
          subtree: true,
          childList: true,
          attributes: true,
          characterData: true,
        });
      }),
    [check.toString(), arg],
  );
}

const footerReads = (label) =>
  document.querySelector('.feedback-panel-footer button')?.textContent === label;
const panelShown = (shown) => (document.querySelector('.feedback-panel') !== null) === shown;
const noFooter = () => document.querySelector('.feedback-panel-footer') === null;

async function centre(locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

export default async function feedback(stack) {
  const project = await seedFeedbackProject(stack, { drafts: DRAFTS, folder: 'bench-feedback' });
  const { context, page } = await openInterface(stack, {
    storage: {
      'orvel.page': 'workspace',
      'orvel.project': project.id,
      'orvel.directory': 'closed',
    },
  });
  try {
    const toggle = page.getByRole('button', { name: 'Feedback', exact: true });
    await toggle.waitFor();
    const bar = await centre(toggle);
    const drafts = DRAFTS + 1;
    const rounds = { open: [], selectAll: [], tick: [] };
    for (let round = 0; round < ROUNDS; round += 1) {
      rounds.open.push(
        await scriptMs(page, async () => {
          await page.mouse.click(bar.x, bar.y);
          await whenPage(page, panelShown, true);
        }),
      );
      const panel = page.getByRole('region', { name: 'Feedback' });
      const selectAll = await centre(panel.getByRole('button', { name: 'Select All Drafts' }));
      rounds.selectAll.push(
        await scriptMs(page, async () => {
          await page.mouse.click(selectAll.x, selectAll.y);
          await whenPage(page, footerReads, `Send 200 of ${drafts}`);
        }),
      );
      const first = await centre(panel.getByRole('checkbox').first());
      rounds.tick.push(
        await scriptMs(page, async () => {
          await page.mouse.click(first.x, first.y);
          await whenPage(page, footerReads, `Send 200 of ${drafts - 1}`);
        }),
      );
      rounds.tick.push(
        await scriptMs(page, async () => {
          await page.mouse.click(first.x, first.y);
          await whenPage(page, footerReads, `Send 200 of ${drafts}`);
        }),
      );
      await page.mouse.click(selectAll.x, selectAll.y);
      await whenPage(page, noFooter);
      await page.mouse.click(bar.x, bar.y);
      await whenPage(page, panelShown, false);
    }
    const label = `${DRAFTS.toLocaleString('en-US')} drafts`;
    return [
      { name: `open the panel, ${label}`, ms: median(rounds.open), target: INTERACTION_MS },
      { name: `Select All Drafts, ${label}`, ms: median(rounds.selectAll), target: INTERACTION_MS },
      { name: `tick one draft, ${label}`, ms: median(rounds.tick), target: INTERACTION_MS },
    ];
  } finally {
    await context.close();
  }
}
