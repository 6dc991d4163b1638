import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { seedFeedbackProject } from './feedback-fixture.mjs';
import { openInterface, startStack } from './harness.mjs';

const DRAFTS = 250;

describe('feedback panel in Chromium against the real engine', () => {
  let stack;
  let project;
  let session;

  const panel = () => session.page.getByRole('region', { name: 'Feedback' });
  const tab = (name) =>
    panel()
      .getByRole('tablist', { name: 'Feedback Status' })
      .getByRole('tab', { name: new RegExp(`^${name}`) });
  const item = (text) => panel().locator('.feedback-item', { hasText: text });

  /** Waits until a tab's count reads `count`, then answers it. */
  async function countOf(name, count) {
    await session.page.waitForFunction(
      ([label, expected]) =>
        [...document.querySelectorAll('[role="tab"]')].some(
          (element) => element.textContent === `${label}${expected}`,
        ),
      [name, count],
    );
  }

  async function openTab(name) {
    await tab(name).click();
    await session.page.waitForFunction(
      (label) =>
        document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.startsWith(label),
      name,
    );
  }

  before(async () => {
    stack = await startStack({ secondProject: false });
    project = await seedFeedbackProject(stack, { drafts: DRAFTS });
    session = await openInterface(stack, {
      storage: {
        'orvel.page': 'workspace',
        'orvel.project': project.id,
        'orvel.directory': 'closed',
      },
    });
    await session.page.getByRole('button', { name: 'Feedback', exact: true }).click();
    await panel().waitFor();
  });

  after(async () => {
    await session?.context.close();
    await stack?.close();
  });

  it('counts each status on its tab and opens on Drafts', async () => {
    await countOf('Drafts', DRAFTS + 1);
    await countOf('Sent', 3);
    await countOf('Resolved', 1);
    await countOf('Tasks', 4);
    assert.equal(await tab('Drafts').getAttribute('aria-selected'), 'true');
  });

  it('moves a comment between tabs with "Resolve" and "Reopen", keeping its line breaks', async () => {
    await openTab('Sent');
    const ready = item('The berth number wraps');
    assert.deepEqual(await ready.getByRole('button').allTextContents(), [
      'A02 Berth Assignment',
      'Resolve',
      'Reopen',
    ]);
    assert.match(await ready.locator('.comment-row-body').innerText(), /vessel name\.\nKeep both/);
    await ready.getByRole('button', { name: 'Resolve' }).click();
    await countOf('Resolved', 2);
    await countOf('Sent', 2);

    await openTab('Resolved');
    await item('The berth number wraps').getByRole('button', { name: 'Reopen' }).click();
    await countOf('Drafts', DRAFTS + 2);
    await countOf('Resolved', 1);
    assert.deepEqual(session.problems, []);
  });

  it('names a screen missing from the snapshot in plain text', async () => {
    await openTab('Drafts');
    const ghost = item('This screen was removed');
    assert.equal(await ghost.locator('.feedback-item-screen').textContent(), 'lighthouse');
    assert.equal(await ghost.getByRole('button', { name: 'lighthouse' }).count(), 0);
  });

  it('selects all drafts and caps the send footer at 200, in the order ticked', async () => {
    const { page } = session;
    const drafts = DRAFTS + 2;
    await panel().getByRole('button', { name: 'Select All Drafts' }).click();
    const footer = panel().locator('.feedback-panel-footer').getByRole('button');
    await footer.filter({ hasText: `Send 200 of ${drafts}` }).waitFor();
    await page.getByRole('banner').getByRole('button', { name: 'Send 200' }).waitFor();

    await panel().getByRole('checkbox').first().uncheck();
    await footer.filter({ hasText: `Send 200 of ${drafts - 1}` }).waitFor();
    assert.equal(
      await panel().getByRole('button', { name: 'Select All Drafts' }).getAttribute('aria-pressed'),
      'false',
    );

    // The list draws its first items and grows as its end scrolls near.
    const body = panel().locator('.feedback-panel-body');
    await page.waitForFunction(() => {
      const scroller = document.querySelector('.feedback-panel-body');
      scroller.scrollTop = scroller.scrollHeight;
      return scroller.querySelectorAll('.feedback-item').length === 252;
    });
    assert.equal(await body.getByRole('checkbox', { checked: true }).count(), drafts - 1);

    await panel().getByRole('button', { name: 'Select All Drafts' }).click();
    await footer.filter({ hasText: `Send 200 of ${drafts}` }).waitFor();
    await panel().getByRole('button', { name: 'Select All Drafts' }).click();
    await panel().locator('.feedback-panel-footer').waitFor({ state: 'detached' });
    assert.equal(await page.getByRole('banner').getByRole('button', { name: /^Send/ }).count(), 0);
  });

  it('shows a failed task with its error and output, one card open at a time', async () => {
    await openTab('Tasks');
    const cards = panel().locator('.task-card');
    assert.deepEqual(await cards.locator('.task-card-title').allTextContents(), [
      'Claude · 2 Comments',
      'Codex · 1 Comments',
      'Task Brief · 1 Comments',
      'Codex · 1 Comments',
    ]);
    const failed = cards.filter({ hasText: 'Failed' });
    await failed.getByText('Codex exited with status 1.').waitFor();
    await failed.getByRole('button', { name: 'View Output' }).click();
    await failed.locator('pre', { hasText: 'BerthRow › truncates long names' }).waitFor();

    const brief = cards.filter({ hasText: 'Task Brief' });
    await brief.getByRole('button', { name: 'View Brief' }).click();
    await brief.getByText('No Output Recorded').waitFor();
    assert.equal(await failed.locator('pre').count(), 0);
    assert.equal(await failed.getByRole('button', { name: 'View Output' }).count(), 1);
  });

  it('cancels a running task', async () => {
    const running = panel().locator('.task-card').filter({ hasText: 'Claude' });
    assert.equal(await panel().getByRole('button', { name: 'Cancel Task' }).count(), 1);
    await running.getByRole('button', { name: 'Cancel Task' }).click();
    await running.locator('.status-pill', { hasText: 'Cancelled' }).waitFor();
    assert.equal(await panel().getByRole('button', { name: 'Cancel Task' }).count(), 0);
    assert.deepEqual(session.problems, []);
  });

  it('opens a comment’s screen on its Feedback tab', async () => {
    // The cancelled task gave its comments back as drafts.
    await openTab('Drafts');
    await item('Arrival times').getByRole('button', { name: /Dock/ }).click();
    await panel().waitFor({ state: 'detached' });
    const view = await session.page.evaluate(
      (key) => JSON.parse(localStorage.getItem(key)),
      `orvel.view.${project.id}`,
    );
    assert.deepEqual(
      [view.panel, view.selectedScreen, view.inspectorTab],
      ['screen', 'dock', 'Feedback'],
    );
  });
});
