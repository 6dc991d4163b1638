import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openInterface, startStack } from './harness.mjs';

describe('project settings in Chromium against the real engine', () => {
  let stack;
  let harbor;
  const onDisk = () =>
    JSON.parse(readFileSync(join(harbor.root, '.quendry', 'project.json'), 'utf8'));

  before(async () => {
    stack = await startStack();
    harbor = stack.projects[1];
  });

  after(async () => {
    await stack?.close();
  });

  async function openSettings() {
    const opened = await openInterface(stack, {
      storage: { 'orvel.page': 'workspace', 'orvel.project': harbor.id },
    });
    const { page } = opened;
    await page.getByRole('button', { name: 'Workspace Menu' }).click();
    await page.getByRole('button', { name: 'Project Settings' }).click();
    const dialog = page.getByRole('dialog', { name: 'Project Settings' });
    await dialog.waitFor();
    const section = (name) => dialog.getByRole('button', { name, exact: true }).click();
    return { ...opened, dialog, section };
  }

  it('checks each section on Save and writes the configuration to the project folder', async () => {
    const { context, page, problems, dialog, section } = await openSettings();
    try {
      const save = dialog.getByRole('button', { name: 'Save', exact: true });
      await dialog.getByRole('group', { name: 'Build', exact: true }).waitFor();

      await section('General');
      await dialog.getByRole('textbox', { name: 'Project Name' }).fill('Harbor Renamed');
      const roots = dialog.getByRole('textbox', { name: 'Source Roots' });
      await roots.fill('src\n../elsewhere');
      await save.click();
      await dialog.getByText('Use Paths Relative to the Project Folder').waitFor();
      assert.equal(await roots.getAttribute('aria-invalid'), 'true');
      await roots.fill('src\n\napp/ui\n');

      await section('Capture');
      const capture = dialog.getByRole('group', { name: 'Capture Command' });
      await capture.getByRole('textbox', { name: 'Capture Command' }).fill('node');
      await capture.getByRole('textbox', { name: 'Arguments' }).fill('["capture.mjs",');
      await capture.getByText('Enter a JSON Array of Strings').waitFor();
      await capture.getByRole('spinbutton', { name: 'Timeout (Seconds)' }).fill('');

      // Invalid arguments stop Save from another section and bring their section back.
      await section('General');
      await dialog.getByRole('textbox', { name: 'Project Name' }).press('Enter');
      await capture.getByText('Choose 1 to 7,200 Seconds').waitFor();
      await capture.getByRole('spinbutton', { name: 'Timeout (Seconds)' }).fill('120');
      await section('General');
      await save.click();
      await capture.getByText('Enter a JSON Array of Strings').waitFor();
      await capture.getByRole('textbox', { name: 'Arguments' }).fill('["capture.mjs", "--fast"]');

      await save.click();
      await dialog.getByRole('status').getByText('Saved').waitFor();
      const saved = onDisk();
      assert.equal(saved.name, 'Harbor Renamed');
      assert.deepEqual(saved.sourceRoots, ['src', 'app/ui']);
      assert.deepEqual(saved.capture, {
        program: 'node',
        args: ['capture.mjs', '--fast'],
        timeoutSeconds: 120,
      });
      assert.equal(saved.locale, 'en-US');

      // The store follows: the switcher shows the new name once the refresh arrived.
      await page
        .getByRole('button', { name: 'Choose Project' })
        .filter({ hasText: 'Harbor Renamed' })
        .waitFor();

      await section('Advanced');
      const editor = dialog.getByRole('textbox', { name: 'Screen Map Configuration' });
      const text = JSON.parse(await editor.inputValue());
      await editor.fill(JSON.stringify({ ...text, refreshMode: 'dependencies', unknown: 1 }));
      assert.equal(await dialog.getByRole('status').textContent(), '');
      await save.click();
      await dialog.getByRole('status').getByText('Saved').waitFor();
      assert.equal(onDisk().refreshMode, 'dependencies');
      assert.equal('unknown' in onDisk(), false);

      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it('refuses to overwrite settings saved elsewhere meanwhile and keeps the edits', async () => {
    const { context, dialog, section } = await openSettings();
    try {
      await section('General');
      const name = dialog.getByRole('textbox', { name: 'Project Name' });
      await name.fill('Edited Here');
      const workspace = await (await stack.engine.api(`/workspace?projectId=${harbor.id}`)).json();
      const current = workspace.projects.find((project) => project.id === harbor.id);
      const elsewhere = await stack.engine.api('/config', {
        method: 'POST',
        body: JSON.stringify({
          projectId: harbor.id,
          config: { ...current.config, name: 'Saved Elsewhere' },
        }),
      });
      assert.equal(elsewhere.status, 200);

      await dialog.getByRole('button', { name: 'Save', exact: true }).click();
      await dialog
        .getByRole('alert')
        .getByText(
          'The project settings changed while you edited them. Close and reopen Project Settings.',
        )
        .waitFor();
      assert.equal(await name.inputValue(), 'Edited Here');
      assert.equal(onDisk().name, 'Saved Elsewhere');
    } finally {
      await context.close();
    }
  });
});
