import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { openInterface, startStack } from './harness.mjs';

let stack;

before(async () => {
  stack = await startStack();
});

after(async () => {
  await stack?.close();
});

const ENGINE_DOWN = 'The local engine is not running. Start it, then retry.';

async function chooseProject(page, name) {
  await page.getByRole('button', { name: 'Choose Project' }).click();
  await page.getByRole('button', { name, exact: true }).click();
}

it('shows the error banner while the engine is stopped and recovers with Retry', async () => {
  const [demo, second] = stack.projects;
  const { context, page, problems } = await openInterface(stack, {
    storage: { 'orvel.page': 'workspace' },
  });
  try {
    await page.getByRole('button', { name: 'Choose Project' }).waitFor();
    await stack.engine.stop();
    // Once its stream has failed, the interface forgets the engine's address and asks again.
    await page.waitForTimeout(2_500);

    await chooseProject(page, second.name);
    const banner = page.getByRole('alert');
    await banner.waitFor();
    assert.match(await banner.textContent(), new RegExp(ENGINE_DOWN.replace(/\./g, '\\.')));
    await page.getByRole('heading', { name: 'Workspace Unavailable' }).waitFor();

    await banner.getByRole('button', { name: 'Dismiss Error' }).click();
    await banner.waitFor({ state: 'detached' });
    await page.getByRole('heading', { name: 'Loading Screens…' }).waitFor();

    await chooseProject(page, demo.name);
    await banner.waitFor();

    await stack.restartEngine();
    await banner.getByRole('button', { name: 'Retry' }).click();
    await banner.waitFor({ state: 'detached' });
    await page
      .getByRole('heading', { name: 'Workspace Unavailable' })
      .waitFor({ state: 'detached' });
    assert.equal(
      (await page.getByRole('button', { name: 'Choose Project' }).textContent()).trim(),
      demo.name,
    );

    // The event stream finds the new engine by itself and live refresh resumes.
    await page.waitForTimeout(2_500);
    const screen = demo.config.screens[0];
    const response = await stack.engine.api('/comments', {
      method: 'POST',
      body: JSON.stringify({
        projectId: demo.id,
        screenId: screen.id,
        stateId: screen.states?.[0]?.id ?? 'default',
        captureId: null,
        body: 'Back online.',
        pin: null,
      }),
    });
    assert.equal(response.status, 200);
    await page.waitForFunction(
      () => Number(document.querySelector('[aria-label="Feedback"] .count')?.textContent) === 1,
      undefined,
      { timeout: 5_000 },
    );
    const unexpected = problems.filter(
      (text) => !/Failed to load resource|ERR_CONNECTION_REFUSED/.test(text),
    );
    assert.deepEqual(unexpected, []);
  } finally {
    await context.close();
  }
});
