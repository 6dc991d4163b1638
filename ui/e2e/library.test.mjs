import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  captureProject,
  connectProject,
  openInterface,
  startEngine,
  startStack,
} from './harness.mjs';
import { makePaintProject } from './paint-project.mjs';

// The engine answers 429 while it is busy rendering; the image loader waits and asks again, but
// the browser still logs the answer.
const unexpected = (problems) => problems.filter((text) => !/status of 429/.test(text));

describe('library in Chromium against the real engine', () => {
  let stack;
  let painted;

  before(async () => {
    stack = await startStack();
    painted = await connectProject(stack.engine, makePaintProject(stack.base).root);
    await captureProject(stack.engine, painted.id);
  });

  after(async () => {
    await stack?.close();
  });

  it('shows each project as a card with its poster and meta lines, and opens one', async () => {
    const { context, page, problems } = await openInterface(stack);
    try {
      const card = page.getByRole('button', { name: `Open ${painted.name}` });
      // The four posters arrive one by one; read them once all are drawn.
      await page.waitForFunction(
        (element) => element.querySelectorAll('img').length === 4,
        await card.elementHandle(),
      );
      const posters = await card
        .getByRole('img')
        .evaluateAll((images) => images.map((image) => image.getAttribute('alt')));
      assert.deepEqual(posters, [
        'Painted · Home',
        'Painted · Profile',
        'Painted · Notification Preferences for Every Connected Device',
        'Painted · Privacy',
      ]);
      const meta = await card.innerText();
      assert.match(meta, /4 Screens · 5 States · 2 Connections/);
      assert.match(meta, /Stopped/);
      const [demo] = stack.projects;
      const demoCard = page.getByRole('button', { name: `Open ${demo.name}` });
      await demoCard.getByText('No Captures').waitFor();

      const recent = page.getByRole('region', { name: 'Recent Activity' });
      await recent.getByRole('listitem').first().waitFor();
      assert.ok((await recent.getByRole('listitem').count()) <= 8);
      await page
        .getByRole('region', { name: 'Imported Snapshots' })
        .getByText('No Imported Snapshots')
        .waitFor();

      await card.click();
      const switcher = page.getByRole('button', { name: 'Choose Project' });
      await switcher.waitFor();
      assert.equal((await switcher.textContent()).trim(), painted.name);
      assert.equal(await page.evaluate(() => localStorage.getItem('orvel.project')), painted.id);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('asks for a card preview once it is on screen, and retries a failed one', async () => {
    const { context, page } = await openInterface(stack, { width: 520, height: 500 });
    try {
      const previews = [];
      page.on('request', (request) => {
        const url = new URL(request.url());
        if (url.pathname.endsWith('/workspace')) previews.push(url.searchParams.get('projectId'));
      });
      const card = page.getByRole('button', { name: `Open ${painted.name}` });
      await card.waitFor();
      await page
        .getByRole('button', { name: `Open ${stack.projects[1].name}` })
        .getByText('No Captures')
        .waitFor();
      assert.ok(!previews.includes(painted.id), 'a card below the fold waits');

      await stack.engine.stop();
      await card.scrollIntoViewIfNeeded();
      const retry = page.getByRole('button', { name: 'Retry Preview' });
      await retry.waitFor();
      assert.equal(await card.getByText('Preview Unavailable').count(), 1);

      stack.engine = await startEngine(stack.dataDir);
      // The interface finds the new engine through its event stream; until then a retry fails.
      const image = card.getByRole('img', { name: 'Painted · Home' });
      for (let attempt = 0; attempt < 20 && !(await image.isVisible()); attempt += 1) {
        if (await retry.isVisible()) await retry.click();
        await image.waitFor({ timeout: 1_000 }).catch(() => {});
      }
      await image.waitFor();
      assert.equal(await retry.count(), 0);
    } finally {
      await context.close();
    }
  });
});
