// The same interface inside the real desktop shell (WebKitGTK under the current X display),
// driven through WebKitWebDriver with the shell's own test harness. It reaches the engine only
// through the shell's `connection` command: no interface server runs here.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import {
  makeSandbox,
  requireDesktop,
  startSession,
  waitFor,
} from '../../shell/tests/e2e/harness.mjs';
import { demoProjectRoot } from './harness.mjs';

let sandbox;
let app;

before(async () => {
  requireDesktop();
  sandbox = makeSandbox();
  sandbox.env.ORVEL_DEMO_PROJECT = demoProjectRoot();
  app = await startSession(sandbox);
});

after(async () => {
  await app?.stop();
  await sandbox?.cleanup();
});

const look = `done({
  openProject: Boolean(document.querySelector('button.button-primary') &&
    [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Open Project')),
  project: document.querySelector('[aria-label="Choose Project"]')?.textContent.trim() ?? null,
  feedback: Number(document.querySelector('[aria-label="Feedback"] .count')?.textContent ?? NaN),
  alert: document.querySelector('[role="alert"]')?.textContent ?? null,
})`;

it('loads in the desktop shell and follows the engine through the connection command', async () => {
  const library = await waitFor(
    async () => {
      const seen = await app.run(look);
      return seen.openProject && seen;
    },
    { what: 'the library bar' },
  );
  assert.equal(library.alert, null);

  await app.run(
    `localStorage.setItem('orvel.page', 'workspace'); setTimeout(() => location.reload(), 0); done(true);`,
  );
  const workspace = await waitFor(
    async () => {
      const seen = await app.run(look).catch(() => null);
      return seen?.project && seen;
    },
    { what: 'the workspace bar' },
  );
  assert.equal(workspace.project, 'Trailhead');
  assert.equal(workspace.alert, null);

  const { port, token } = sandbox.connection();
  const projects = await fetch(`http://127.0.0.1:${port}/api/workspace`, {
    headers: { Authorization: `Bearer ${token}` },
  }).then((response) => response.json());
  const project = projects.projects.find((candidate) => candidate.name === 'Trailhead');
  const screen = project.config.screens[0];
  for (const body of ['Live from the desktop shell.', 'And a second note.']) {
    const response = await fetch(`http://127.0.0.1:${port}/api/comments`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({
        projectId: project.id,
        screenId: screen.id,
        stateId: screen.states?.[0]?.id ?? 'default',
        captureId: null,
        body,
        pin: null,
      }),
    });
    assert.equal(response.status, 200);
    await new Promise((done) => setTimeout(done, 600));
  }
  const updated = await waitFor(
    async () => {
      const seen = await app.run(look);
      return (seen.feedback === workspace.feedback + 2 || seen.alert) && seen;
    },
    { what: 'the feedback count to follow the engine', timeout: 10_000 },
  );
  assert.equal(updated.alert, null);
  assert.equal(updated.feedback, workspace.feedback + 2);
});
