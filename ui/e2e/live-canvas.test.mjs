import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { REPO, openInterface, startStack } from './harness.mjs';

const LAUNCHER = join(REPO, 'build', 'Quendry.app', 'Contents', 'MacOS', 'preview-launcher');
const FIXTURE_APP = join(
  REPO,
  'build',
  'launcher',
  'tests',
  'Fixture.app',
  'Contents',
  'MacOS',
  'FixtureApp',
);
const NATIVE_BUILD = join(
  REPO,
  'shell',
  'resources',
  'engine',
  'test',
  'helpers',
  'native-build.mjs',
);
const skip =
  !existsSync(LAUNCHER) || !existsSync(FIXTURE_APP)
    ? `the preview launcher and its fixture app are not built (${LAUNCHER}); run scripts/build`
    : false;

/** A project whose native preview build makes a small app that the real launcher opens. */
function nativeProject(base) {
  const root = join(base, 'lantern');
  mkdirSync(join(root, '.quendry'), { recursive: true });
  writeFileSync(join(root, 'native-mode'), 'macos\n');
  const config = {
    name: 'Lantern',
    screens: [{ id: 'wick', title: 'Wick', group: 'Light' }],
    nativePreview: {
      build: { program: process.execPath, args: [NATIVE_BUILD, FIXTURE_APP], timeoutSeconds: 60 },
      target: 'macos',
    },
  };
  writeFileSync(join(root, '.quendry', 'project.json'), JSON.stringify(config));
  return [root];
}

describe('live native canvas in Chromium against the real engine and launcher', { skip }, () => {
  let stack;

  before(async () => {
    // The engine of a source tree finds the launcher through this variable.
    process.env.ORVEL_PREVIEW_LAUNCHER = LAUNCHER;
    stack = await startStack({ roots: nativeProject });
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
