import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openInterface, startStack } from './harness.mjs';

describe('update settings in a plain browser', () => {
  let stack;

  before(async () => {
    stack = await startStack({ secondProject: false });
  });

  after(async () => {
    await stack?.close();
  });

  it('shows the development version with the check disabled and never offers a restart', async () => {
    const { context, page, problems } = await openInterface(stack);
    try {
      await page.getByRole('button', { name: 'Workspace Menu' }).click();
      await page.getByRole('button', { name: 'Settings', exact: true }).click();
      const dialog = page.getByRole('dialog', { name: 'Settings' });
      await dialog.waitFor();
      assert.match(await dialog.textContent(), /Quendry\s*Development/);
      assert.equal(
        await dialog.getByRole('button', { name: 'Check for Updates' }).isDisabled(),
        true,
      );
      assert.equal(await page.getByRole('button', { name: /Restart to Update/ }).count(), 0);
      await dialog.getByRole('button', { name: 'Close Dialog' }).click();
      await dialog.waitFor({ state: 'detached' });
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
