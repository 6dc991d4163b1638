// The comparison's "Slider" and "Difference" inside the real desktop shell (WebKitGTK), checked
// by the colours in the driver's screenshots of the window. The screenshots need WebKit's
// compositor, so this shell runs with it, unlike the other desktop tests.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { waitFor } from '../../shell/tests/e2e/harness.mjs';
import { openDesktop } from './desktop-session.mjs';
import { captureProject, connectProject } from './harness.mjs';
import { makePaintProject } from './paint-project.mjs';

let sandbox;
let app;
let engine;
let close;

before(async () => {
  ({ sandbox, app, engine, close } = await openDesktop((s) => {
    delete s.env.WEBKIT_DISABLE_COMPOSITING_MODE;
  }));
});

after(() => close?.());

// Runs in the page: presses the first element matching the selector (whose text, when given,
// starts with `text`), answering whether there was one.
const PRESS = `
  const [selector, text] = arguments;
  const found = [...document.querySelectorAll(selector)]
    .find((element) => !text || element.textContent.trim().startsWith(text));
  found?.click();
  done(Boolean(found));`;

const press = (selector, text) =>
  waitFor(() => app.run(PRESS, selector, text), { what: `${selector} ${text ?? ''}` });

// Runs in the page: the colours at points of an element (fractions of its box), read from a
// PNG of the window given in base 64, or from the middle of a PNG when no element is named.
const COLOURS = `
  const [png, selector, points] = arguments;
  const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
  createImageBitmap(new Blob([bytes], { type: 'image/png' })).then((bitmap) => {
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const box = selector
      ? document.querySelector(selector).getBoundingClientRect()
      : { left: 0, top: 0, width: bitmap.width, height: bitmap.height };
    const scale = selector ? bitmap.width / innerWidth : 1;
    done(points.map(([fx, fy]) => {
      const x = Math.floor((box.left + box.width * fx) * scale);
      const y = Math.floor((box.top + box.height * fy) * scale);
      return [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
    }));
  });`;

async function windowColours(selector, points) {
  // The driver's screenshot is the last frame drawn, which may still be one from before the
  // change: two more frames first.
  await app.run('requestAnimationFrame(() => requestAnimationFrame(() => done(true)))');
  const png = (await app.screenshot()).toString('base64');
  return app.run(COLOURS, png, selector, points);
}

async function imageColour(id) {
  const png = Buffer.from(await (await engine.api(`/captures/${id}/image`)).arrayBuffer());
  const [colour] = await app.run(COLOURS, png.toString('base64'), null, [[0.5, 0.5]]);
  return colour;
}

const difference = (a, b) => a.map((channel, i) => Math.abs(channel - b[i]));

function assertColour(actual, expected, what) {
  const off = actual.some((channel, i) => Math.abs(channel - expected[i]) > 3);
  assert.ok(!off, `${what}: expected rgb(${expected}), saw rgb(${actual})`);
}

const FRAME = '.comparison-frame';

async function showMode(mode, image) {
  await press('[aria-label="Comparison Mode"] [role="tab"]', mode);
  // Every picture of the frame decoded, or a screenshot may catch the blend with one layer.
  await waitFor(
    () =>
      app.run(
        `const shown = [...document.querySelectorAll('${FRAME} img')];
         done(Boolean(document.querySelector('img[alt="${image}"]')) &&
           shown.every((img) => img.complete && img.naturalWidth > 0));`,
      ),
    { what: `${mode} showing ${image}` },
  );
}

it('shows the slider and both differences in the desktop shell', async () => {
  const project = await connectProject(engine, makePaintProject(sandbox.root).root);
  for (let run = 0; run < 3; run += 1) await captureProject(engine, project.id);
  const history = await engine
    .api(`/capture-history?projectId=${project.id}&screenId=home&stateId=default`)
    .then((response) => response.json());
  const [oldest, previous, newest] = history.captures.reverse();
  const colour = {};
  for (const capture of [oldest, previous, newest])
    colour[capture.id] = await imageColour(capture.id);

  await app.run(
    `localStorage.setItem('orvel.page', 'workspace');
     localStorage.setItem('orvel.project', arguments[0]);
     localStorage.setItem('orvel.directory', 'closed');
     setTimeout(() => location.reload(), 0);
     done(true);`,
    project.id,
  );
  await press('.react-flow__node[data-id="home"]');
  await press('[aria-label="Home Details"] [role="tab"]', 'Source');
  await press('[aria-label^="Compare Capture"]');

  await showMode('Slider', 'After Capture');
  const [left, right] = await windowColours(FRAME, [
    [0.25, 0.5],
    [0.75, 0.5],
  ]);
  assertColour(left, colour[previous.id], 'left of the divider');
  assertColour(right, colour[newest.id], 'right of the divider');

  await showMode('Difference', 'Capture Difference');
  const [engineDifference] = await windowColours(FRAME, [[0.5, 0.5]]);
  assertColour(
    engineDifference,
    difference(colour[newest.id], colour[previous.id]),
    'the engine difference',
  );

  // The oldest capture follows none; against the newest the window blends the two.
  const compareButtons = `[aria-label^="Compare Capture"]`;
  assert.ok(await app.run(`done(document.querySelectorAll('${compareButtons}').length === 3)`));
  await app.run(`document.querySelectorAll('${compareButtons}')[2].click(); done(true);`);
  await waitFor(
    () =>
      app.run(
        `done(document.querySelector('[aria-label="Comparison Mode"] [aria-selected="true"]')?.textContent === 'Side by Side')`,
      ),
    { what: 'a new pair side by side' },
  );
  await showMode('Difference', 'After Difference');
  // The window composites the blend a few frames after both layers decode: read until it shows.
  const expected = difference(colour[newest.id], colour[oldest.id]);
  let blended;
  await waitFor(
    async () => {
      [blended] = await windowColours(FRAME, [[0.5, 0.5]]);
      return blended.every((channel, i) => Math.abs(channel - expected[i]) <= 3);
    },
    { timeout: 5_000, what: 'the blended difference' },
  ).catch(() => {});
  assertColour(blended, expected, 'the blended difference');
});
