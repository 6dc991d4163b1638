// Hand-off inside the real desktop shell (WebKitGTK): one send to a fake Codex that the shell's
// engine finds on its PATH, and a brief copied onto the X clipboard by a real click.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { fakeAgentBin } from '../../shell/resources/engine/test/helpers/agents.mjs';
import { waitFor } from '../../shell/tests/e2e/harness.mjs';
import { openDesktop } from './desktop-session.mjs';
import { connectProject, postDraft } from './harness.mjs';

let sandbox;
let app;
let engine;
let close;
let project;

function projectFolder(parent) {
  const root = join(parent, 'handoff-app');
  mkdirSync(join(root, '.quendry'), { recursive: true });
  const screens = [
    { id: 'home', title: 'Home', group: 'Main', states: [{ id: 'default', name: 'Default' }] },
  ];
  writeFileSync(
    join(root, '.quendry', 'project.json'),
    JSON.stringify({ version: 1, name: 'Hand-off App', screens, edges: [] }),
  );
  writeFileSync(join(root, 'fake-agent-mode'), 'works');
  return root;
}

const addDraft = (body) => postDraft(engine, project.id, body);

const snapshot = async () => (await engine.api(`/workspace?projectId=${project.id}`)).json();

// Runs in the page: the text of the first element matching the selector, or null.
const TEXT = `done(document.querySelector(arguments[0])?.textContent ?? null);`;
const textOf = (css) => app.run(TEXT, css);
const waitText = (css, text) =>
  waitFor(async () => (await textOf(css)) === text, { what: `${css} to read ${text}` });

/** Opens the workspace with the feedback panel, ticks every draft and opens the send dialog. */
async function openSendDialog() {
  await app.run(
    `localStorage.setItem('orvel.page', 'workspace');
     localStorage.setItem('orvel.project', arguments[0]);
     localStorage.setItem('orvel.directory', 'closed');
     localStorage.setItem('orvel.view.' + arguments[0], JSON.stringify({ panel: 'feedback' }));
     setTimeout(() => location.reload(), 0);
     done(true);`,
    project.id,
  );
  await waitFor(() => textOf('.select-all-drafts').then((text) => text !== null), {
    what: 'the drafts',
  });
  await app.click('.select-all-drafts');
  await app.click('.feedback-send');
  await waitFor(() => textOf('dialog[open] h2').then((text) => text?.startsWith('Send ')), {
    what: 'the send dialog',
  });
}

before(async () => {
  ({ sandbox, app, engine, close } = await openDesktop((s) => {
    s.env.PATH = `${fakeAgentBin()}:${s.env.PATH}`;
    s.env.HOME = join(s.root, 'home');
    mkdirSync(s.env.HOME);
  }));
  project = await connectProject(engine, projectFolder(sandbox.root));
});

after(() => close?.());

it('sends a draft to the fake Codex, which marks it ready', async () => {
  const draft = await addDraft('Tighten the header');
  await openSendDialog();
  await waitText('[role="radio"][aria-checked="true"]', 'Codex');
  await app.click('dialog[open] .button-primary');
  await waitFor(async () => (await textOf('dialog[open]')) === null, {
    what: 'the dialog to close',
  });
  await waitFor(
    async () => {
      const { batches, comments } = await snapshot();
      return (
        batches[0]?.status === 'complete' &&
        comments.find((c) => c.id === draft.id).status === 'ready'
      );
    },
    { timeout: 30000, what: 'the task to complete with its comment ready' },
  );
});

it('copies a brief onto the X clipboard', async () => {
  await addDraft('Rename the settings tab');
  await openSendDialog();
  // The agents show once the engine has said which are installed.
  await waitText('[role="radio"]:nth-child(3)', 'Task Brief');
  await app.click('[role="radio"]:nth-child(3)');
  await waitText('dialog[open] .button-primary', 'Prepare Brief');
  await app.click('dialog[open] .button-primary');
  await waitText('dialog[open] h2', 'Task Brief');
  await app.click('dialog[open] .button-primary');
  await waitText('dialog[open] .button-primary', 'Copied');
  const brief = await app.run(`done(document.querySelector('.handoff-brief').value);`);
  const clipboard = execFileSync('xclip', ['-o', '-selection', 'clipboard'], {
    env: sandbox.env,
    encoding: 'utf8',
  });
  assert.equal(clipboard, brief);
  assert.match(clipboard, /Rename the settings tab/);
});
