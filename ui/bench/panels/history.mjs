// One screen state with 10,000 captures: opening the screen's capture history (the first page),
// loading older pages early and late, and a refresh that brings a new comment but leaves the
// captures alone, which must redraw no capture row (a row's props object is React's own record
// of its last drawing). Also the engine's /capture-history answer time over every page.

import { connectProject, captureProject, openInterface } from '../../e2e/harness.mjs';
import { makePaintProject } from '../../e2e/paint-project.mjs';
import { centre } from '../centre.mjs';
import { scriptMs } from '../script-time.mjs';
import { whenShown } from '../when-shown.mjs';

const INTERACTION_MS = 100;
const HISTORY_P99_MS = 20;
const CAPTURES = 10_000;
const PER_RUN = 2_000;
const PAGE = 20;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

/** Every page of the state's history, timed one request at a time. */
async function historyTimes(engine, projectId) {
  const times = [];
  let before = null;
  do {
    const query = `projectId=${encodeURIComponent(projectId)}&screenId=privacy&stateId=default`;
    const started = performance.now();
    const response = await engine.api(
      `/capture-history?${query}${before ? `&before=${before}` : ''}`,
    );
    const page = await response.json();
    times.push(performance.now() - started);
    before = page.next;
  } while (before !== null);
  return times;
}

export default async function history(stack) {
  const painted = makePaintProject(stack.base, 'History');
  const connected = await connectProject(stack.engine, painted.root);
  // One screen of one state, so that every capture of a run lands in it.
  const screens = connected.config.screens.filter((screen) => screen.id === 'privacy');
  const response = await stack.engine.api('/config', {
    method: 'POST',
    body: JSON.stringify({ projectId: connected.id, config: { ...connected.config, screens } }),
  });
  if (!response.ok) throw new Error(`The configuration was refused: ${await response.text()}`);
  painted.setCopies(PER_RUN);
  for (let run = 0; run < CAPTURES / PER_RUN; run += 1)
    await captureProject(stack.engine, connected.id, 600_000);

  const rows = [];

  const { context, page } = await openInterface(stack, {
    storage: {
      'orvel.page': 'workspace',
      'orvel.project': connected.id,
      'orvel.directory': 'closed',
      [`orvel.view.${connected.id}`]: JSON.stringify({ inspectorTab: 'Source' }),
    },
  });
  try {
    const measure = async (name, interaction) =>
      rows.push({ name, ms: await scriptMs(page, interaction), target: INTERACTION_MS });
    const card = await centre(page.locator('.react-flow__node[data-id="privacy"]'));
    await page.waitForTimeout(500);
    await measure('opening the history, first page', async () => {
      await page.mouse.click(card.x, card.y);
      await whenShown(page, '.capture-row', PAGE);
    });

    const older = page.getByRole('button', { name: 'Load Older Captures' });
    // The button stands below the rows: it is brought into view before the measured press.
    const olderPage = async (shown) => {
      await older.scrollIntoViewIfNeeded();
      const at = await centre(older);
      return async () => {
        await page.mouse.click(at.x, at.y);
        await whenShown(page, '.capture-row', shown + PAGE);
        // The button reads "Loading…" until the page has landed.
        await older.waitFor();
      };
    };
    await measure(`older page, ${PAGE} to ${2 * PAGE} rows`, await olderPage(PAGE));
    for (let shown = 2 * PAGE; shown < 10 * PAGE; shown += PAGE) await (await olderPage(shown))();
    await measure(`older page, ${10 * PAGE} to ${11 * PAGE} rows`, await olderPage(10 * PAGE));

    const rowProps = () =>
      page.evaluate(() => {
        const row = document.querySelector('.capture-row');
        const key = Object.keys(row).find((name) => name.startsWith('__reactProps$'));
        window.__rowProps ??= [];
        window.__rowProps.push(row[key]);
      });
    await rowProps();
    const feedback = page.getByRole('tab', { name: /^Feedback/ });
    await measure('a refresh bringing a comment, captures unchanged', async () => {
      const posted = await stack.engine.api('/comments', {
        method: 'POST',
        body: JSON.stringify({
          projectId: connected.id,
          screenId: 'privacy',
          stateId: 'default',
          captureId: null,
          body: 'A refresh that leaves the captures alone',
          pin: null,
        }),
      });
      if (!posted.ok) throw new Error(`The comment was refused: ${await posted.text()}`);
      await feedback.filter({ hasText: '1' }).waitFor();
    });
    await rowProps();
    const redrawn = await page.evaluate(() => window.__rowProps[0] !== window.__rowProps[1]);
    rows.at(-1).name += ` (rows ${redrawn ? 'REDRAWN' : 'not redrawn'})`;
  } finally {
    await context.close();
  }
  // Last, once the captures' own work in the engine has settled: every page, twice over.
  const answered = [
    ...(await historyTimes(stack.engine, connected.id)),
    ...(await historyTimes(stack.engine, connected.id)),
  ];
  rows.push({
    name: `/capture-history p99 over ${answered.length} pages (engine, not script)`,
    ms: percentile(answered, 99),
    target: HISTORY_P99_MS,
  });
  return rows;
}
