// Import, export and Browse inside the real desktop shell, through its GTK file dialogs driven
// with xdotool: the page sends the chosen paths to the engine's file endpoints.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, it } from 'node:test';
import { waitFor } from '../../shell/tests/e2e/harness.mjs';
import { openDesktop, pressButton } from './desktop-session.mjs';
import { captureProject, connectProject } from './harness.mjs';
import { makePaintProject } from './paint-project.mjs';

let sandbox;
let app;
let engine;
let close;

before(async () => {
  ({ sandbox, app, engine, close } = await openDesktop());
});

after(() => close?.());

const press = (name) => pressButton(app, name);
const xdotool = (...args) => execFileSync('xdotool', args, { env: sandbox.env });

// Waits for the dialog's window, then gives it a moment to take keyboard focus.
async function dialog(title) {
  const window = await waitFor(
    () => {
      try {
        return xdotool('search', '--onlyvisible', '--name', `^${title}$`).toString().trim();
      } catch {
        return false;
      }
    },
    { what: `the "${title}" dialog` },
  );
  await sleep(700);
  // Without a window manager the keyboard follows the pointer, unless a window takes the focus.
  xdotool('windowfocus', '--sync', window.split('\n')[0]);
}

// Types a location into the dialog's location entry and accepts it.
async function choose(path) {
  xdotool('key', 'ctrl+l');
  await sleep(300);
  xdotool('type', path);
  // The location entry checks what was typed before it accepts it.
  await sleep(700);
  xdotool('key', 'Return');
}

const stored = (key) => app.run('done(localStorage.getItem(arguments[0]))', key);

async function imported() {
  const workspace = await (await engine.api('/workspace')).json();
  return workspace.projects.filter((project) => project.imported);
}

it('exports through the save dialog under the suggested name and imports the file through the open dialog', async () => {
  const project = await connectProject(engine, makePaintProject(sandbox.root).root);
  await captureProject(engine, project.id);
  await app.run(
    `localStorage.setItem('orvel.page', 'workspace');
     localStorage.setItem('orvel.project', arguments[0]);
     setTimeout(() => location.reload(), 0);
     done(true);`,
    project.id,
  );
  await waitFor(
    () => app.run(`done(Boolean(document.querySelector('[aria-label="Choose Project"]')))`),
    { what: 'the workspace bar' },
  );
  const folder = join(sandbox.root, 'exports');
  mkdirSync(folder);

  await press('Workspace Menu');
  await press('Export');
  await dialog('Export');
  // The name field holds the suggested name; the folder goes in front of it.
  xdotool('key', 'Home');
  xdotool('type', `${folder}/`);
  await sleep(700);
  xdotool('key', 'Return');
  const file = join(folder, 'Painted.dadero');
  await waitFor(() => existsSync(file) && readFileSync(file).subarray(0, 2).toString() === 'PK', {
    what: 'the exported file',
  });

  await press('Workspace Menu');
  await press('Import');
  await dialog('Import');
  await choose(file);
  const [snapshot] = await waitFor(
    async () => {
      const found = await imported();
      return found.length === 1 && found;
    },
    { what: 'the imported project' },
  );
  await waitFor(async () => (await stored('orvel.project')) === snapshot.id, {
    what: 'the imported project to open',
  });
  assert.equal(await stored('orvel.page'), 'workspace');
});

it('fills the project folder from the folder dialog behind Browse', async () => {
  const root = makePaintProject(join(sandbox.root, 'browse')).root;
  await press('Workspace Menu');
  await press('Connect an App');
  await press('Browse');
  await dialog('Project Folder');
  // Away from "Recent", where a typed folder cannot be chosen.
  xdotool('key', 'alt+Home');
  await sleep(700);
  await choose(root);
  const value = await waitFor(
    () => app.run(`done(document.querySelector('.connect-folder input')?.value || null)`),
    { what: 'the chosen folder in the form' },
  );
  assert.equal(value.replace(/\/$/, ''), root);
});
