import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { captureProject, connectProject, openInterface, startStack } from './harness.mjs';
import { makePaintProject } from './paint-project.mjs';

// The engine answers 429 while it is busy rendering; the image loader waits and asks again, but
// the browser still logs the answer.
const unexpected = (problems) => problems.filter((text) => !/status of 429/.test(text));

describe('import and export in Chromium against the real engine', () => {
  let stack;
  let painted;
  let exported;

  before(async () => {
    stack = await startStack({ secondProject: false });
    painted = await connectProject(stack.engine, makePaintProject(stack.base).root);
    await captureProject(stack.engine, painted.id);
  });

  after(async () => {
    await stack?.close();
  });

  const importedProjects = async () => {
    const workspace = await (await stack.engine.api('/workspace')).json();
    return workspace.projects.filter((project) => project.imported);
  };

  async function importThrough(page, press, file) {
    const chooser = page.waitForEvent('filechooser');
    await press();
    await (await chooser).setFiles(file);
  }

  it('exports the current project as a download that imports again as a snapshot', async () => {
    const { context, page, problems } = await openInterface(stack, {
      storage: { 'orvel.page': 'workspace', 'orvel.project': painted.id },
    });
    try {
      await page.getByRole('button', { name: 'Workspace Menu' }).click();
      const download = page.waitForEvent('download');
      await page.getByRole('button', { name: 'Export' }).click();
      const file = await download;
      assert.equal(file.suggestedFilename(), 'Painted.dadero');
      exported = join(stack.base, 'painted.dadero');
      await file.saveAs(exported);
      assert.equal(readFileSync(exported).subarray(0, 2).toString(), 'PK');

      await page.getByRole('button', { name: 'Workspace Menu' }).click();
      await importThrough(
        page,
        () => page.getByRole('button', { name: 'Import' }).click(),
        exported,
      );
      const bar = page.getByRole('banner');
      await bar.getByText('Snapshot', { exact: true }).waitFor();
      const [snapshot] = await importedProjects();
      assert.equal(await page.evaluate(() => localStorage.getItem('orvel.project')), snapshot.id);
      assert.equal(
        (await bar.getByRole('button', { name: 'Choose Project' }).textContent()).trim(),
        'Painted',
      );
      await page.locator('.react-flow__node[data-id="home"] img').first().waitFor();

      // The snapshot's settings are shown and cannot be changed.
      await page.getByRole('button', { name: 'Workspace Menu' }).click();
      await page.getByRole('button', { name: 'Project Settings' }).click();
      const dialog = page.getByRole('dialog', { name: 'Project Settings' });
      await dialog.getByText('Imported Snapshot · Read Only').waitFor();
      assert.equal(
        await dialog.getByRole('button', { name: 'Save', exact: true }).isDisabled(),
        true,
      );
      assert.equal(await dialog.getByRole('switch', { name: 'Native Preview' }).isDisabled(), true);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('imports the same file twice from the library, and reports a file that is no project', async () => {
    const before = (await importedProjects()).length;
    const { context, page } = await openInterface(stack);
    try {
      const bar = page.getByRole('banner');
      const importButton = bar.getByRole('button', { name: 'Import' });
      for (let round = 1; round <= 2; round += 1) {
        await page.getByRole('button', { name: 'Open Project' }).waitFor();
        await importThrough(page, () => importButton.click(), exported);
        await bar.getByRole('button', { name: 'Choose Project' }).waitFor();
        assert.equal((await importedProjects()).length, before + round);
        await bar.getByRole('button', { name: 'Library', exact: true }).click();
      }
      const rows = page.getByRole('region', { name: 'Imported Snapshots' }).getByRole('button');
      await page.waitForFunction(
        (count) => document.querySelectorAll('.library-row-button').length === count,
        before + 2,
      );
      assert.equal(await rows.count(), before + 2);

      const junk = join(stack.base, 'junk.dadero');
      writeFileSync(junk, 'not an archive');
      await importThrough(page, () => importButton.click(), junk);
      const banner = page
        .getByRole('alert')
        .filter({ has: page.getByRole('button', { name: 'Dismiss Error' }) });
      await banner.waitFor();
      assert.ok((await banner.innerText()).length > 0);
      assert.equal(await importButton.isDisabled(), false);
      assert.equal(await page.evaluate(() => localStorage.getItem('orvel.page')), 'library');
      assert.equal((await importedProjects()).length, before + 2);
    } finally {
      await context.close();
    }
  });
});
