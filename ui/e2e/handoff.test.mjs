import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fakeAgentBin } from '../../shell/resources/engine/test/helpers/agents.mjs';
import { openInterface, postDraft, REPO, startServer, startStack } from './harness.mjs';

const SCREENS = [
  { id: 'home', title: 'Home', group: 'Main', states: [{ id: 'default', name: 'Default' }] },
  {
    id: 'settings',
    title: 'Settings',
    group: 'Main',
    states: [{ id: 'default', name: 'Default' }],
  },
];

function projectFolder(base) {
  const root = join(base, 'handoff-app');
  mkdirSync(join(root, '.quendry'), { recursive: true });
  const config = { version: 1, name: 'Hand-off App', screens: SCREENS, edges: [] };
  writeFileSync(join(root, '.quendry', 'project.json'), JSON.stringify(config));
  return root;
}

describe('agent hand-off in Chromium against the real engine and fake agents', () => {
  let stack;
  let project;
  let session;
  const saved = { PATH: process.env.PATH, HOME: process.env.HOME };

  const page = () => session.page;
  const feedback = () => page().getByRole('region', { name: 'Feedback' });
  const dialog = () => page().getByRole('dialog');
  const setMode = (mode) => writeFileSync(join(project.root, 'fake-agent-mode'), mode);

  async function addDrafts(...bodies) {
    const ids = [];
    for (const body of bodies) ids.push((await postDraft(stack.engine, project.id, body)).id);
    return ids;
  }

  /** Ticks every draft in the feedback panel and opens the send dialog from its footer. */
  async function sendAllDrafts(count) {
    await feedback()
      .getByRole('tab', { name: /^Drafts/ })
      .click();
    await feedback().getByRole('button', { name: 'Select All Drafts' }).click();
    await feedback()
      .getByRole('button', { name: `Send ${count}` })
      .click();
    await dialog().waitFor();
  }

  before(async () => {
    // The engine finds the fake agents as a user's installed ones, and no others.
    process.env.PATH = `${fakeAgentBin()}:${process.env.PATH}`;
    process.env.HOME = join(process.env.TMPDIR ?? '/tmp', `quendry-home-${process.pid}`);
    stack = await startStack({ roots: (base) => [projectFolder(base)] });
    [project] = stack.projects;
    session = await openInterface(stack, {
      storage: {
        'orvel.page': 'workspace',
        'orvel.project': project.id,
        'orvel.directory': 'closed',
      },
    });
    await session.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page().getByRole('button', { name: 'Feedback', exact: true }).click();
    await feedback().waitFor();
  });

  after(async () => {
    Object.assign(process.env, saved);
    await session?.context.close();
    await stack?.close();
  });

  it('hands drafts to Codex, which marks them ready while the panel refreshes live', async () => {
    setMode('works');
    await addDrafts('Tighten the header', 'Align the footer');
    await sendAllDrafts(2);
    assert.equal(await dialog().getByRole('heading').textContent(), 'Send 2 Comments');
    const codex = dialog().getByRole('radio', { name: 'Codex' });
    await page().waitForFunction(
      () => document.querySelector('[role="radio"][aria-checked="true"]')?.textContent === 'Codex',
    );
    assert.equal(await codex.isEnabled(), true);
    await dialog().getByRole('textbox').fill('Keep the spacing');
    await dialog().getByRole('button', { name: 'Send to Codex' }).click();
    await dialog().waitFor({ state: 'detached' });

    await feedback().getByRole('tab', { name: /^Sent/ }).click();
    await page().waitForFunction(
      () =>
        document.querySelectorAll('.feedback-item .status-pill').length === 2 &&
        [...document.querySelectorAll('.feedback-item .status-pill')].every(
          (pill) => pill.textContent === 'Ready',
        ),
      null,
      { timeout: 30_000 },
    );
    await feedback()
      .getByRole('tab', { name: /^Tasks/ })
      .click();
    await feedback().locator('.task-card', { hasText: 'Complete' }).waitFor();
  });

  it('prepares a brief and copies it', async () => {
    await addDrafts('Rename the settings tab');
    await sendAllDrafts(1);
    await dialog().getByRole('radio', { name: 'Task Brief' }).click();
    await dialog().getByRole('button', { name: 'Prepare Brief' }).click();
    await page().waitForFunction(
      () => document.querySelector('dialog h2')?.textContent === 'Task Brief',
    );
    const brief = await dialog().getByRole('textbox', { name: 'Task Brief' }).inputValue();
    assert.match(brief, /Rename the settings tab/);
    await dialog().getByRole('button', { name: 'Copy Brief' }).click();
    await dialog().getByRole('button', { name: 'Copied' }).waitFor();
    assert.equal(await page().evaluate(() => navigator.clipboard.readText()), brief);
    await dialog().getByRole('button', { name: 'Done' }).click();
    await dialog().waitFor({ state: 'detached' });
  });

  it('keeps the keyboard in the dialog after a failed send, on its primary button', async () => {
    const [id] = await addDrafts('Resolved while the dialog is open');
    await sendAllDrafts(1);
    const resolved = await stack.engine.api(`/comments/${id}`, {
      method: 'PATCH',
      body: JSON.stringify({ status: 'resolved' }),
    });
    assert.equal(resolved.status, 200, await resolved.text());
    await dialog().getByRole('button', { name: 'Send to Codex' }).click();
    await dialog().getByRole('alert').filter({ hasText: 'not a draft' }).waitFor();
    assert.equal(await page().evaluate(() => document.activeElement?.textContent), 'Send to Codex');
    await page().keyboard.press('Escape');
    await dialog().waitFor({ state: 'detached' });
    // The refusal is expected; the console shows nothing else.
    const refusal = session.problems.findIndex((line) => line.includes('status of 409'));
    assert.notEqual(refusal, -1);
    session.problems.splice(refusal, 1);
  });

  it('closes on a click on the backdrop, not at the end of a drag that began inside', async () => {
    await page().getByRole('button', { name: 'Workspace Menu' }).click();
    await page().getByRole('button', { name: 'Design System' }).click();
    const sheet = page().getByRole('dialog', { name: 'Design System' });
    const heading = await sheet.getByRole('heading', { name: 'Design System' }).boundingBox();
    const frame = await sheet.boundingBox();
    const outside = { x: frame.x / 2, y: heading.y + heading.height / 2 };
    // Selecting the heading's text past the dialog's edge.
    await page().mouse.move(heading.x + 4, outside.y);
    await page().mouse.down();
    await page().mouse.move(outside.x, outside.y, { steps: 4 });
    await page().mouse.up();
    assert.equal(await sheet.count(), 1, 'a selection dragged past the edge closed the dialog');
    await page().mouse.click(outside.x, outside.y);
    await sheet.waitFor({ state: 'detached' });
  });

  it('cancels a hanging task from the activity panel', async () => {
    setMode('hangs');
    await addDrafts('Wait forever');
    await sendAllDrafts(1);
    await dialog().getByRole('button', { name: 'Send to Codex' }).click();
    await dialog().waitFor({ state: 'detached' });
    await page().getByRole('button', { name: 'Activity', exact: true }).click();
    const activity = page().getByRole('region', { name: 'Activity' });
    const tasks = activity.getByRole('region', { name: 'Agent Tasks' });
    await tasks.getByText('Running').first().waitFor();
    await tasks.getByRole('button', { name: 'Cancel Task' }).click();
    await tasks.getByText('Cancelled').first().waitFor();
    assert.equal(await tasks.getByRole('button', { name: 'Cancel Task' }).count(), 0);
  });

  it('shows the design sheet in the current theme and gives focus back on Escape', async () => {
    await page().getByRole('button', { name: 'Workspace Menu' }).click();
    await page().getByRole('button', { name: 'Design System' }).click();
    const sheet = page().getByRole('dialog', { name: 'Design System' });
    await sheet.waitFor();
    assert.equal(await sheet.getAttribute('aria-modal'), 'true');
    assert.deepEqual(
      await sheet
        .getByRole('region', { name: 'Heights' })
        .locator('.sheet-caption')
        .allTextContents(),
      ['Chip', 'Control', 'Dock', 'Bar'],
    );
    const surface = () =>
      page().evaluate(
        () => getComputedStyle(document.querySelector('.sheet-swatch')).backgroundColor,
      );
    const dark = await surface();
    const theme = await page().evaluate(() => document.documentElement.dataset.theme);
    await page().evaluate(
      (next) => (document.documentElement.dataset.theme = next),
      theme === 'light' ? 'dark' : 'light',
    );
    assert.notEqual(await surface(), dark);
    await page().evaluate((previous) => (document.documentElement.dataset.theme = previous), theme);

    await page().keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });
    assert.equal(
      await page().evaluate(() => document.activeElement?.getAttribute('aria-label')),
      'Workspace Menu',
    );
    assert.deepEqual(session.problems, []);
  });

  it('reports in the error banner a hand-off that fails after its dialog was closed', async () => {
    /** Holds the dialog's request while Escape closes it, then lets the engine refuse it. */
    async function failAfterClose(target, press) {
      let release;
      const held = new Promise((resolve) => (release = resolve));
      let body;
      await page().route(`**/api${target}`, async (route) => {
        body = route.request().postDataJSON();
        await held;
        await route.continue();
      });
      await dialog().getByRole('button', { name: press }).click();
      await dialog().getByRole('button', { name: 'Sending…' }).waitFor();
      await page().keyboard.press('Escape');
      await dialog().waitFor({ state: 'detached' });
      // Another hand-off takes the request id first, so the held one is refused.
      const other = await stack.engine.api(target, {
        method: 'POST',
        body: JSON.stringify({ ...body, agent: 'export' }),
      });
      assert.equal(other.status, 200, await other.text());
      // The other hand-off's refresh may land after the failure and clear the banner again, as
      // any successful refresh does; what counts is that the failure was shown there.
      await page().evaluate(() => {
        window.bannerTexts = [];
        const note = () => {
          const text = document.querySelector('.error-banner')?.textContent;
          if (text) window.bannerTexts.push(text);
        };
        new MutationObserver(note).observe(document.body, {
          subtree: true,
          childList: true,
          characterData: true,
        });
      });
      release();
      await page().waitForFunction(() =>
        window.bannerTexts.some((text) => text.includes('already used for a different hand-off')),
      );
      await page().unroute(`**/api${target}`);
    }

    setMode('works');
    await addDrafts('Closed while sending');
    await page().getByRole('button', { name: 'Feedback', exact: true }).click();
    // The cancelled task's comment is a draft again.
    await sendAllDrafts(2);
    await failAfterClose('/batches', 'Send to Codex');

    // A new page starts without the banner.
    await page().evaluate(() => localStorage.setItem('orvel.page', 'connect'));
    await page().reload();
    await page().getByRole('textbox', { name: 'Project Folder' }).fill(project.root);
    await page().getByRole('button', { name: 'Detect Project' }).click();
    await page().getByRole('button', { name: 'Send Setup to Agent' }).click();
    await failAfterClose('/setup', 'Send to Codex');
  });

  it('gives focus to the workspace menu once a setup hand-off has opened the workspace', async () => {
    await page().getByRole('button', { name: 'Send Setup to Agent' }).click();
    await dialog().getByRole('button', { name: 'Send to Codex' }).click();
    await dialog().waitFor({ state: 'detached' });
    await page().getByRole('region', { name: 'Activity', exact: true }).waitFor();
    assert.equal(
      await page().evaluate(() => document.activeElement?.getAttribute('aria-label')),
      'Workspace Menu',
    );
  });

  it('closes after a send in a development build, which mounts every effect twice', async () => {
    const dist = join(stack.base, 'development-dist');
    execFileSync(
      process.execPath,
      [
        join(REPO, 'ui', 'node_modules', 'vite', 'bin', 'vite.js'),
        'build',
        '--mode',
        'development',
        '--outDir',
        dist,
      ],
      {
        cwd: join(REPO, 'ui'),
        env: { ...process.env, NODE_ENV: 'development' },
        stdio: 'ignore',
      },
    );
    const server = await startServer(stack.dataDir, { dist });
    const development = await openInterface(
      { ...stack, server },
      { storage: { 'orvel.page': 'workspace', 'orvel.project': project.id } },
    );
    try {
      setMode('works');
      await addDrafts('Sent from a development build');
      const developmentPage = development.page;
      const panel = developmentPage.getByRole('region', { name: 'Feedback' });
      await developmentPage.getByRole('button', { name: 'Feedback', exact: true }).click();
      await panel.getByRole('tab', { name: /^Drafts/ }).click();
      await panel.getByRole('button', { name: 'Select All Drafts' }).click();
      await panel.getByRole('button', { name: 'Send 1' }).click();
      const sendDialog = developmentPage.getByRole('dialog');
      await sendDialog.getByRole('button', { name: 'Send to Codex' }).click();
      await sendDialog.waitFor({ state: 'detached' });
    } finally {
      await development.context.close();
      await server.stop();
    }
  });
});
