// A pin set on a capture inside the real desktop shell (WebKitGTK): the click's fractions and the
// pin's place are taken against the drawn picture, which WebKit lays out for itself.
import assert from 'node:assert/strict';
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

// Runs in the page: where the stage's capture is drawn (contained in its box), once it is.
const DRAWN = `
  const image = document.querySelector('.pin-stage img');
  if (!image || image.naturalWidth === 0) return done(null);
  const rect = image.getBoundingClientRect();
  const scale = Math.min(rect.width / image.naturalWidth, rect.height / image.naturalHeight);
  const width = image.naturalWidth * scale;
  const height = image.naturalHeight * scale;
  done({
    left: rect.left + (rect.width - width) / 2,
    top: rect.top + (rect.height - height) / 2,
    width,
    height,
    boxRight: rect.right,
  });`;

const press = (name) => pressButton(app, name);

it('sets a pin at the right edge of the drawn capture and shows it there, numbered', async () => {
  const project = await connectProject(engine, makePaintProject(sandbox.root).root);
  await captureProject(engine, project.id);
  await app.run(
    `localStorage.setItem('orvel.page', 'workspace');
     localStorage.setItem('orvel.project', arguments[0]);
     localStorage.setItem('orvel.directory', 'closed');
     localStorage.setItem('orvel.view.' + arguments[0], JSON.stringify({
       selectedScreen: 'home', panel: 'screen', inspectorTab: 'Feedback',
     }));
     setTimeout(() => location.reload(), 0);
     done(true);`,
    project.id,
  );
  const image = await waitFor(() => app.run(DRAWN).catch(() => null), {
    what: 'the capture drawn in the screen panel',
  });
  // The picture is narrower than its box, so its right edge is not the box's.
  assert.ok(image.boxRight - (image.left + image.width) > 20);

  await press('Mark Point');
  await app.run(
    `const [x, y] = arguments;
     document.querySelector('.pin-stage')
       .dispatchEvent(new MouseEvent('click', { bubbles: true, clientX: x, clientY: y }));
     done(true);`,
    // Mouse positions are whole pixels: the first one at or past the edge.
    Math.ceil(image.left + image.width),
    image.top + image.height / 2,
  );
  await press('Move Pin');
  await app.run(
    `const text = document.querySelector('textarea[aria-label="Comment"]');
     Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set
       .call(text, 'Pinned in the desktop shell');
     text.dispatchEvent(new Event('input', { bubbles: true }));
     done(true);`,
  );
  await press('Add Comment');
  const pin = await waitFor(
    () =>
      app.run(`
        const pin = document.querySelector('[aria-label="Comment 1: Pinned in the desktop shell"]');
        if (!pin) return done(null);
        const box = pin.getBoundingClientRect();
        done({ text: pin.textContent, x: box.left + box.width / 2, y: box.top + box.height / 2 });`),
    { what: 'the numbered pin' },
  );
  assert.equal(pin.text, '1');
  const now = await app.run(DRAWN);
  assert.ok(
    Math.abs(pin.x - (now.left + now.width)) < 1,
    `pin at ${pin.x}, edge at ${now.left + now.width}`,
  );
  assert.ok(Math.abs(pin.y - (now.top + now.height / 2)) < 1);

  const workspace = await engine
    .api(`/workspace?projectId=${encodeURIComponent(project.id)}`)
    .then((response) => response.json());
  const posted = workspace.comments.find(
    (comment) => comment.body === 'Pinned in the desktop shell',
  );
  assert.equal(posted.pin.x, 1);
  assert.ok(Math.abs(posted.pin.y - 0.5) < 0.01);
});
