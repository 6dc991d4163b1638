import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import {
  LAUNCHER,
  launcherMissing,
  makeNativeProject,
} from '../../shell/resources/engine/test/helpers/native.mjs';
import { openInterface, startStack } from './harness.mjs';

const skip = launcherMissing;

describe('live native canvas in Chromium against the real engine and launcher', { skip }, () => {
  let stack;

  before(async () => {
    // The engine of a source tree finds the launcher through this variable.
    process.env.ORVEL_PREVIEW_LAUNCHER = LAUNCHER;
    // A project whose native preview build makes a small app that the real launcher opens.
    stack = await startStack({ roots: () => [makeNativeProject('macos')] });
  });

  after(async () => {
    await stack?.close();
    delete process.env.ORVEL_PREVIEW_LAUNCHER;
  });

  it('opens the live canvas from the workspace menu and closes it again', async () => {
    const [project] = stack.projects;
    const { context, page, problems } = await openInterface(stack, {
      storage: { 'orvel.page': 'workspace', 'orvel.project': project.id },
    });
    try {
      const status = page.locator('button.build-status');
      await status.filter({ hasText: 'Stopped' }).waitFor();
      const menu = page.getByRole('button', { name: 'Workspace Menu' });
      await menu.click();
      await page.getByRole('button', { name: 'Open Live Canvas' }).click();
      await status.filter({ hasText: 'Live' }).waitFor({ timeout: 60_000 });
      assert.match(await status.textContent(), /Built \d\d:\d\d/);

      await menu.click();
      await page.getByRole('button', { name: 'Close Live Canvas' }).click();
      await status.filter({ hasText: 'Stopped' }).waitFor();
      await menu.click();
      assert.equal(await page.getByRole('button', { name: 'Close Live Canvas' }).count(), 0);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
