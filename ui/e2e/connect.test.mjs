import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { demoProjectRoot, openInterface, startStack } from './harness.mjs';

const stepsOf = (page) =>
  page
    .locator('.connect-steps li')
    .evaluateAll((items) =>
      items.map(
        (item) => `${item.innerText.replace(/\s+/g, ' ').trim()}${item.dataset.done ? ' ✓' : ''}`,
      ),
    );

describe('connect page in Chromium against the real engine', () => {
  let stack;

  before(async () => {
    stack = await startStack({ roots: () => [] });
  });

  after(async () => {
    await stack?.close();
  });

  it('detects the demo folder, follows the steps, shows the guide and opens the project', async () => {
    const { context, page, problems } = await openInterface(stack, {
      storage: { 'orvel.page': 'connect' },
    });
    try {
      const folder = page.getByRole('textbox', { name: 'Project Folder' });
      const detect = page.getByRole('button', { name: 'Detect Project' });
      assert.equal(await detect.isDisabled(), true);
      await page.getByRole('button', { name: 'Browse' }).click();
      assert.equal(await folder.evaluate((input) => input === document.activeElement), true);
      assert.deepEqual(await stepsOf(page), [
        '1 Project',
        '2 Inventory',
        '3 Preview Adapter',
        '4 Build',
      ]);
      await page.getByText('No Inventory').waitFor();

      await folder.fill(join(stack.base, 'missing'));
      await folder.press('Enter');
      await page.getByRole('alert').filter({ hasText: /./ }).first().waitFor();
      assert.equal(await folder.getAttribute('aria-invalid'), 'true');

      const root = demoProjectRoot();
      await folder.fill(`  ${root}  `);
      assert.equal(await folder.getAttribute('aria-invalid'), null);
      await detect.click();
      await page.getByRole('button', { name: 'Detect Again' }).waitFor();
      const steps = await stepsOf(page);
      assert.equal(steps[0], 'Project Found Trailhead ✓');
      assert.match(steps[1], /^Inventory Found \d+ Screens from Source ✓$/);
      assert.equal(
        steps[2],
        '3 Preview Adapter Needed Return each screen from a native preview target',
      );
      assert.equal(steps[3], '4 Build');
      const screens = Number(/(\d+) Screens/.exec(steps[1])[1]);
      const inventory = page.getByRole('region', { name: 'Inventory Preview' });
      assert.equal(await inventory.getByRole('listitem').count(), screens);
      await inventory.getByText('Welcome', { exact: true }).waitFor();
      assert.equal(
        await page
          .locator('[aria-current="step"]')
          .innerText()
          .then((t) => t.includes('Preview Adapter Needed')),
        true,
      );

      await page.getByRole('button', { name: 'Open Guide' }).click();
      const guide = page.getByRole('dialog', { name: 'Native Preview Guide' });
      const text = await guide.locator('pre').innerText();
      for (const heading of [
        '## Native target',
        '## Build contract',
        '## Fixture isolation',
        '## Optional device evidence',
        '## Change history and acknowledgment',
        '## Zozer Eduda integration',
      ])
        assert.ok(text.includes(heading), heading);
      assert.ok(text.includes('ORVEL_NATIVE_OUTPUT'));
      await page.keyboard.press('Escape');
      await guide.waitFor({ state: 'detached' });

      // Editing the folder forgets the detection.
      await folder.press('End');
      await folder.press('Backspace');
      assert.deepEqual(await stepsOf(page), [
        '1 Project',
        '2 Inventory',
        '3 Preview Adapter',
        '4 Build',
      ]);
      assert.equal(await page.getByRole('button', { name: 'Open Project' }).count(), 0);
      assert.equal(
        await page.getByRole('button', { name: 'Send Setup to Agent' }).isDisabled(),
        true,
      );

      await folder.fill(root);
      await page.getByRole('button', { name: 'Detect Project' }).click();
      await page.getByRole('button', { name: 'Open Project' }).click();
      const switcher = page.getByRole('button', { name: 'Choose Project' });
      await switcher.waitFor();
      assert.equal((await switcher.textContent()).trim(), 'Trailhead');
      assert.deepEqual(
        problems.filter((line) => !line.includes('status of 4')),
        [],
      );
    } finally {
      await context.close();
    }
  });
});
