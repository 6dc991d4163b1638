import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { captureProject, openInterface, startStack } from './harness.mjs';

// The engine answers 429 while it is busy rendering thumbnails; the image loader waits and asks
// again, but Chromium still logs the refused request.
const unexpected = (problems) => problems.filter((text) => !/status of 429/.test(text));

const card = (page, id) => page.locator(`.react-flow__node[data-id="${id}"]`);
const readout = (page) => page.locator('.zoom-readout');

function viewport(page) {
  return page.evaluate(() => {
    const element = document.querySelector('.react-flow__viewport');
    const matrix = new DOMMatrix(getComputedStyle(element).transform);
    return { x: matrix.e, y: matrix.f, zoom: matrix.a };
  });
}

async function waitForZoom(page, zoom) {
  await page.waitForFunction(
    (expected) => {
      const element = document.querySelector('.react-flow__viewport');
      const zoomNow = new DOMMatrix(getComputedStyle(element).transform).a;
      return Math.abs(zoomNow - expected) < 0.001;
    },
    zoom,
    { timeout: 5_000 },
  );
}

/** Waits until two viewport reads 100 ms apart agree, so an animated move has ended. */
async function settled(page) {
  let before = await viewport(page);
  for (let i = 0; i < 50; i += 1) {
    await page.waitForTimeout(100);
    const now = await viewport(page);
    if (JSON.stringify(now) === JSON.stringify(before)) return now;
    before = now;
  }
  throw new Error('The viewport kept moving.');
}

/** Waits until the card frames' hairline is one screen pixel wide at this (preset) zoom. */
async function waitForHairline(page, zoom) {
  await page.waitForFunction(
    (expected) => {
      const shadow = getComputedStyle(document.querySelector('.screen-card-frame')).boxShadow;
      const spread = Number.parseFloat(shadow.trim().split(' ').at(-1));
      return Math.abs(spread * expected - 1) < 0.01;
    },
    zoom,
    { timeout: 5_000 },
  );
}

/** Node positions in the page's styles carry two decimals. */
const near = (a, b) => Math.abs(a.x - b.x) < 0.01 && Math.abs(a.y - b.y) < 0.01;

const viewState = (page, projectId) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? '{}'), `orvel.view.${projectId}`);

async function nodePosition(page, id) {
  const transform = await card(page, id).evaluate((node) => node.style.transform);
  const [, x, y] = /translate\(([-\d.e]+)px, ([-\d.e]+)px\)/.exec(transform);
  return { x: Number(x), y: Number(y) };
}

describe('screen canvas in Chromium against the real engine', () => {
  let stack;
  let project;

  const screens = async () => {
    const response = await stack.engine.api(`/workspace?projectId=${project.id}`);
    const workspace = await response.json();
    return {
      screens: workspace.screens.filter((screen) => screen.projectId === project.id),
      edges: workspace.projects.find((candidate) => candidate.id === project.id).config.edges,
    };
  };

  async function open(storage = {}) {
    const opened = await openInterface(stack, {
      storage: {
        'orvel.page': 'workspace',
        'orvel.project': project.id,
        'orvel.directory': 'closed',
        ...storage,
      },
    });
    await card(opened.page, 'home').waitFor();
    await settled(opened.page);
    return opened;
  }

  before(async () => {
    stack = await startStack({ secondProject: false });
    [project] = stack.projects;
    await captureProject(stack.engine, project.id);
  });

  after(async () => {
    await stack?.close();
  });

  it('keeps the map on one layer far out, through a zoom that runs into a scroll and at rest, and not from a quarter up', async () => {
    const { context, page, problems } = await open();
    try {
      // A zoom step reports its own end 150 ms after it stops; the scroll that follows it
      // must not lose the layer then. Each sample directly follows a scroll event, so a slow
      // frame cannot let the view count as still between two of them.
      const samples = await page.evaluate(async () => {
        const root = document.querySelector('.screen-canvas');
        const pane = document.querySelector('.react-flow__pane');
        const viewport = document.querySelector('.react-flow__viewport');
        const box = pane.getBoundingClientRect();
        const zoom = () => Number(/scale\(([\d.e-]+)\)/.exec(viewport.style.transform)[1]);
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        const rest = () => new Promise((resolve) => setTimeout(resolve, 400));
        const layered = () => root.classList.contains('is-layered');
        const wheel = (deltaX, deltaY, ctrlKey) =>
          pane.dispatchEvent(
            new WheelEvent('wheel', {
              clientX: box.left + box.width / 2,
              clientY: box.top + box.height / 2,
              deltaX,
              deltaY,
              ctrlKey,
              bubbles: true,
              cancelable: true,
            }),
          );
        const moving = [];
        for (let i = 0; i < 5 || zoom() > 0.2; i += 1) {
          wheel(0, 10, true);
          await frame();
        }
        const started = performance.now();
        while (performance.now() - started < 400) {
          wheel(6, 4, false);
          moving.push(layered());
          await frame();
        }
        await rest();
        const still = layered();
        while (zoom() < 0.3) {
          wheel(0, -10, true);
          await frame();
        }
        await rest();
        return { moving, still, near: layered() };
      });
      assert.ok(samples.moving.length > 5);
      assert.deepEqual(
        samples.moving.filter((on) => !on),
        [],
      );
      assert.equal(samples.still, true);
      assert.equal(samples.near, false);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('shows every screen as a card with its thumbnail, in regions, fitted into view', async () => {
    const { context, page, problems } = await open();
    try {
      const { screens: all } = await screens();
      assert.equal(await page.locator('.react-flow__node-screen').count(), all.length);
      assert.equal(await page.locator('.react-flow__node-region').count(), 6);
      await page.waitForFunction(
        (count) =>
          [...document.querySelectorAll('.react-flow__node-screen img')].filter(
            (image) => image.complete && image.naturalWidth > 0,
          ).length === count,
        all.length,
        { timeout: 60_000 },
      );
      assert.equal(await card(page, 'home').locator('img').getAttribute('alt'), 'Explore, Default');
      // The minimap draws every card's thumbnail on its one surface.
      await page.waitForFunction(
        (count) =>
          document.querySelector('.minimap-cards canvas')?.dataset.thumbnails === String(count),
        all.length,
        { timeout: 10_000 },
      );
      const { zoom } = await viewport(page);
      assert.ok(zoom <= 0.42 && zoom > 0.1, `fitted zoom ${zoom}`);
      assert.equal(await readout(page).textContent(), `${Math.round(zoom * 1000) / 10}%`);
      assert.equal(await page.locator('.canvas-breadcrumb').textContent(), 'Region');
      // The fit keeps every region clear of the breadcrumb, the buttons and the minimap.
      const covered = await page.evaluate(() => {
        const boxes = (selector) =>
          [...document.querySelectorAll(selector)].map((element) =>
            element.getBoundingClientRect(),
          );
        const overlays = boxes('[data-corner-overlay]');
        return boxes('.region-hull').filter((region) =>
          overlays.some(
            (overlay) =>
              region.left < overlay.right &&
              overlay.left < region.right &&
              region.top < overlay.bottom &&
              overlay.top < region.bottom,
          ),
        ).length;
      });
      assert.equal(covered, 0);
      assert.ok((await page.locator('.link-layer path').count()) > 0);
      // Every connection drawn leaves a node's right side at its declared point: 234 units down
      // on a card, halfway down on a region.
      const starts = await page.evaluate(() => {
        const places = [...document.querySelectorAll('.react-flow__node')].map((node) => {
          const [x, y] = /translate\(([-\d.]+)px, ?([-\d.]+)px\)/
            .exec(node.style.transform)
            .slice(1);
          return {
            x: Number(x) + node.offsetWidth,
            y: Number(y),
            card: node.matches('.react-flow__node-screen'),
            height: node.offsetHeight,
          };
        });
        const paths = [...document.querySelectorAll('.link-layer path')];
        return paths.flatMap((path) =>
          [...path.getAttribute('d').matchAll(/M\s*([-\d.]+)[ ,]([-\d.]+)/g)].map((match) => {
            const [x, y] = match.slice(1).map(Number);
            return places.some(
              (place) =>
                Math.abs(place.x - x) <= 0.5 &&
                Math.abs(place.y + (place.card ? 234 : place.height / 2) - y) < 0.01,
            );
          }),
        );
      });
      assert.ok(starts.length > 0 && starts.every(Boolean), JSON.stringify(starts));
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('dims cards that do not match the search or the filter, and clears filters', async () => {
    const { context, page, problems } = await open();
    try {
      const search = page.getByRole('searchbox', { name: 'Search Screens' });
      await search.fill('trail');
      await page.waitForFunction(() => document.querySelector('[data-id="home"] [data-dimmed]'));
      assert.equal(await card(page, 'trail-detail').locator('[data-dimmed]').count(), 0);
      // Typing S into the search field types it and leaves the states option alone.
      await search.press('s');
      assert.equal(await search.inputValue(), 'trails');
      assert.equal(await page.locator('.react-flow__node[data-id*="::"]').count(), 0);

      await search.fill('no screen has this name');
      await page.getByRole('heading', { name: 'No Screens Match' }).waitFor();
      await page.getByRole('button', { name: 'Clear Filters' }).click();
      await page.waitForFunction(() => !document.querySelector('.screen-card[data-dimmed]'));
      assert.equal(await search.inputValue(), '');

      // The "feedback" filter keeps the one screen with an open comment.
      const comment = await stack.engine.api('/comments', {
        method: 'POST',
        body: JSON.stringify({
          projectId: project.id,
          screenId: 'search',
          stateId: 'default',
          captureId: null,
          body: 'Bigger search field',
          pin: null,
        }),
      });
      assert.equal(comment.status, 200, await comment.text());
      await page.evaluate(
        ([key]) => localStorage.setItem(key, JSON.stringify({ filter: 'feedback' })),
        [`orvel.view.${project.id}`],
      );
      await page.reload();
      await card(page, 'home').waitFor();
      await page.waitForFunction(() => document.querySelector('[data-id="home"] [data-dimmed]'));
      assert.equal(await card(page, 'search').locator('[data-dimmed]').count(), 0);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('selects a card, opens the screen panel, follows the selection and walks with arrows', async () => {
    const { context, page, problems } = await open();
    try {
      await card(page, 'search').click();
      await waitForZoom(page, 0.42);
      await settled(page);
      assert.equal(await readout(page).textContent(), '42%');
      const pane = await page.locator('.react-flow').boundingBox();
      const box = await card(page, 'search').locator('.screen-card-frame').boundingBox();
      // The card's middle (x + 118, y + 255) is at the view's centre.
      assert.ok(Math.abs(box.x + 118 * 0.42 - (pane.x + pane.width / 2)) < 2);
      assert.ok(Math.abs(box.y + 255 * 0.42 - (pane.y + pane.height / 2)) < 2);
      assert.equal(await card(page, 'search').locator('[data-selected]').count(), 1);
      assert.equal(await page.locator('.canvas-breadcrumb').textContent(), 'Screens›Explore');
      const view = await viewState(page, project.id);
      assert.equal(view.selectedScreen, 'search');
      assert.equal(view.panel, 'screen');

      const { screens: all, edges } = await screens();
      const order = all.map((screen) => screen.id);
      const walk = [
        ['ArrowRight', edges.find((edge) => edge.from === 'search').to],
        [
          'ArrowLeft',
          edges.find((edge) => edge.to === edges.find((e) => e.from === 'search').to).from,
        ],
        ['ArrowDown', null],
        ['ArrowUp', null],
      ];
      for (const [key, expected] of walk) {
        const current = (await viewState(page, project.id)).selectedScreen;
        const target = expected ?? order[order.indexOf(current) + (key === 'ArrowDown' ? 1 : -1)];
        await page.keyboard.press(key);
        await page.waitForFunction(
          ([storageKey, id]) => JSON.parse(localStorage.getItem(storageKey)).selectedScreen === id,
          [`orvel.view.${project.id}`, target],
        );
      }

      // Arrow Up on the first screen of the project changes nothing. The view follows the
      // walk; a click while it still moves would land beside the card.
      // On a loaded machine a click can still land while the view moves; click until it holds.
      for (
        let tries = 0;
        (await viewState(page, project.id)).selectedScreen !== order[0];
        tries++
      ) {
        assert.ok(tries < 5, `${order[0]} would not stay selected`);
        await settled(page);
        await card(page, order[0]).click();
        await settled(page);
      }
      await page.keyboard.press('ArrowUp');
      await page.waitForTimeout(200);
      assert.equal((await viewState(page, project.id)).selectedScreen, order[0]);

      // A double click zooms to the card in detail; one on empty canvas steps back out.
      await card(page, order[0]).dblclick();
      await waitForZoom(page, 0.9);
      assert.equal(await page.locator('.canvas-breadcrumb').textContent(), 'Detail›Onboarding');
      await page.locator('.react-flow__pane').dblclick({ position: { x: 40, y: 200 } });
      await waitForZoom(page, 0.42);

      // With the Comment tool a card click also opens the panel's Feedback tab.
      await page.keyboard.press('c');
      await card(page, 'search').click();
      await page.waitForFunction(
        (key) => JSON.parse(localStorage.getItem(key)).inspectorTab === 'Feedback',
        `orvel.view.${project.id}`,
      );

      // The screen directory asks the canvas to fit a region.
      await page.evaluate(
        (projectId) =>
          window.dispatchEvent(
            new CustomEvent('orvel:fit-region', { detail: { projectId, group: 'Trips' } }),
          ),
        project.id,
      );
      await settled(page);
      const pane2 = await page.locator('.react-flow').boundingBox();
      const hull = await page.locator('.react-flow__node[data-id="region:Trips"]').boundingBox();
      assert.ok(Math.abs(hull.x + hull.width / 2 - (pane2.x + pane2.width / 2)) < 2);
      // Fitted with 9% of the view free on each side of the tighter axis.
      const fill = Math.max(hull.width / pane2.width, hull.height / pane2.height);
      assert.ok(fill > 0.8 && fill < 0.83, `the region fills ${fill} of the view`);

      // Far out, the selected card's outline keeps its width on screen and the hairlines are one
      // pixel wide at the band's preset (2 and 1 pixels, in world units at 7%), and region
      // titles keep their size.
      await page.getByRole('button', { name: 'Zoom Presets' }).click();
      await page.getByRole('button', { name: /^Orvel/ }).click();
      await waitForZoom(page, 0.07);
      await waitForHairline(page, 0.07);
      const far = await page.evaluate(() => {
        const style = (selector) => getComputedStyle(document.querySelector(selector));
        return {
          outline: parseFloat(style('.screen-card[data-selected] .screen-card-frame').outlineWidth),
          // The hull's ring is an inset shadow: its spread is the last length.
          ring: parseFloat(/([\d.]+)px(?: inset)?$/.exec(style('.region-hull').boxShadow)?.[1]),
          title: parseFloat(style('.region-title').fontSize),
          fit: parseFloat(style('.region-title').getPropertyValue('--fit')),
          // The largest size at which the title stands at most 210 units tall, measured now.
          fresh: (() => {
            const title = document.querySelector('.region-title');
            let [low, high] = [16, 250];
            while (low < high) {
              const middle = Math.ceil((low + high) / 2);
              title.style.fontSize = `${middle}px`;
              if (title.offsetHeight <= 210) low = middle;
              else high = middle - 1;
            }
            title.style.fontSize = '';
            return low;
          })(),
        };
      });
      assert.ok(Math.abs(far.outline - 2 / 0.07) <= 1, `outline ${far.outline}`);
      assert.ok(Math.abs(far.ring - 1 / 0.07) <= 1, `ring ${far.ring}`);
      assert.equal(far.title, Math.min(250, far.fit));
      // Fitted beforehand, in the titles' own font.
      assert.equal(far.fit, far.fresh);

      // Far out the sheet draws the unmarked cards, whose elements stay empty once the cards
      // have passed to it (a few frames after the band is reached): under the middle of one, a
      // shown tile's picture holds the card's opaque pixels, drawn with thumbnails.
      await page.waitForFunction(() =>
        [...document.querySelectorAll('.react-flow__node-screen')].every(
          (node) =>
            node.querySelector('.screen-card:empty') ||
            node.querySelector(
              '.screen-card[data-selected], .screen-card[data-changed], .capture-image-missing',
            ),
        ),
      );
      const sheet = await page.waitForFunction(() => {
        const offset = (element) =>
          /translate\(([-\d.e]+)px, ([-\d.e]+)px\)/
            .exec(element.style.transform)
            .slice(1)
            .map(Number);
        const nodes = [...document.querySelectorAll('.react-flow__node-screen')];
        const empty = nodes.find((node) => node.querySelector('.screen-card:empty'));
        if (!empty) return null;
        const [x, y] = offset(empty);
        const middle = { x: x + 118, y: y + 255 };
        for (const tile of document.querySelectorAll('.card-sheet-tile:not([hidden])')) {
          const [left, top] = offset(tile);
          const k = tile.naturalWidth / Number.parseFloat(tile.style.width);
          const px = Math.floor((middle.x - left) * k);
          const py = Math.floor((middle.y - top) * k);
          if (px < 0 || py < 0 || px >= tile.naturalWidth || py >= tile.naturalHeight) continue;
          // The tile shows a picture of its drawing surface, which sits just before it.
          if (Number(tile.previousElementSibling.dataset.thumbnails ?? 0) === 0) return null;
          const probe = document.createElement('canvas');
          probe.width = 1;
          probe.height = 1;
          const context = probe.getContext('2d');
          context.drawImage(tile, -px, -py);
          return context.getImageData(0, 0, 1, 1).data[3];
        }
        return null;
      });
      assert.equal(await sheet.jsonValue(), 255);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('selects the screen a connection leads from when a click lands near it', async () => {
    const { context, page, problems } = await open();
    try {
      // A point on empty canvas 5 pixels off a connection's stroke, and the card the connection
      // leaves from (the one whose right side it starts at).
      const spot = await page.evaluate(() => {
        const layer = document.querySelector('.link-layer');
        const cards = [...document.querySelectorAll('.react-flow__node-screen')].map((node) => {
          const [x, y] = /translate\(([-\d.]+)px, ?([-\d.]+)px\)/
            .exec(node.style.transform)
            .slice(1)
            .map(Number);
          return { id: node.dataset.id, x: x + node.offsetWidth, y: y + 234 };
        });
        for (const drawn of layer.querySelectorAll('path')) {
          for (const curve of drawn.getAttribute('d').split(/(?=M)/)) {
            const [x, y] = /M\s*([-\d.]+)[ ,]([-\d.]+)/.exec(curve).slice(1).map(Number);
            const from = cards.find((card) => Math.abs(card.x - x) <= 0.5 && card.y === y);
            if (!from) continue;
            const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
            path.setAttribute('d', curve);
            layer.append(path);
            const length = path.getTotalLength();
            for (const share of [0.5, 0.4, 0.6, 0.3, 0.7]) {
              const point = path.getPointAtLength(length * share);
              const screen = new DOMPoint(point.x, point.y).matrixTransform(path.getScreenCTM());
              const at = { x: screen.x, y: screen.y + 5 };
              if (document.elementFromPoint(at.x, at.y)?.classList.contains('react-flow__pane')) {
                path.remove();
                return { from: from.id, ...at };
              }
            }
            path.remove();
          }
        }
        return null;
      });
      assert.ok(spot, 'a connection crosses empty canvas');
      const { from } = spot;
      // With the Pan tool the pane shows a hand, and a pointing one near a connection.
      await page.keyboard.press('h');
      const paneCursor = () =>
        page.evaluate(() => getComputedStyle(document.querySelector('.react-flow__pane')).cursor);
      await page.mouse.move(spot.x, spot.y - 40);
      assert.equal(await paneCursor(), 'grab');
      await page.mouse.move(spot.x, spot.y);
      assert.equal(await paneCursor(), 'pointer');
      await page.mouse.click(spot.x, spot.y);
      await page.waitForFunction(
        ([key, id]) => JSON.parse(localStorage.getItem(key) ?? '{}').selectedScreen === id,
        [`orvel.view.${project.id}`, from],
      );
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('saves a dragged card, keeps it across a reload, and "Arrange Screens" puts it back', async () => {
    const { context, page, problems } = await open();
    try {
      const grid = await nodePosition(page, 'home');
      const { zoom } = await viewport(page);
      const frame = await card(page, 'home').locator('.screen-card-frame').boundingBox();
      const start = { x: frame.x + frame.width / 2, y: frame.y + frame.height / 2 };
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      for (let step = 1; step <= 10; step += 1) {
        await page.mouse.move(start.x + step * 12, start.y + step * 6);
      }
      await page.mouse.up();
      const dropped = await nodePosition(page, 'home');
      assert.ok(dropped.x - grid.x > 80 / zoom && dropped.y - grid.y > 40 / zoom);
      // Its outgoing connections follow it: one is drawn from its new right side.
      await page.waitForFunction(
        ({ x, y }) =>
          [...document.querySelectorAll('.link-layer path')].some((path) =>
            [...path.getAttribute('d').matchAll(/M\s*([-\d.]+)[ ,]([-\d.]+)/g)].some(
              ([, startX, startY]) =>
                Math.abs(startX - (x + 236)) <= 0.5 && Math.abs(startY - (y + 234)) < 0.01,
            ),
          ),
        dropped,
      );

      const saved = async () =>
        (await screens()).screens.find((screen) => screen.id === 'home').lightTablePosition;
      for (let i = 0; i < 50 && !(await saved()); i += 1) await page.waitForTimeout(100);
      const position = await saved();
      assert.ok(near(position, dropped), `saved ${JSON.stringify(position)}`);

      await page.reload();
      await card(page, 'home').waitFor();
      const reloaded = await nodePosition(page, 'home');
      assert.ok(
        Math.abs(reloaded.x - position.x) < 0.01 && Math.abs(reloaded.y - position.y) < 0.01,
      );

      const arrange = page.getByRole('button', { name: 'Arrange Screens' });
      await arrange.click();
      await page.waitForFunction(
        ([x, y]) => {
          const node = document.querySelector('.react-flow__node[data-id="home"]');
          return node?.style.transform === `translate(${x}px, ${y}px)`;
        },
        [grid.x, grid.y],
      );
      const { screens: all } = await screens();
      assert.ok(all.every((screen) => screen.lightTablePosition));
      assert.deepEqual(all.find((screen) => screen.id === 'home').lightTablePosition, {
        x: grid.x,
        y: grid.y,
      });
      assert.equal(await arrange.isEnabled(), true);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('keeps every card of a group drag where it was dropped, across a reload', async () => {
    const { context, page, problems } = await open();
    try {
      const moved = ['welcome', 'sign-in', 'sign-up'];
      await page.keyboard.press('v');
      const boxes = await Promise.all(moved.map((id) => card(page, id).boundingBox()));
      const left = Math.min(...boxes.map((box) => box.x)) - 12;
      const top = Math.min(...boxes.map((box) => box.y)) - 12;
      const right = Math.max(...boxes.map((box) => box.x + box.width)) + 12;
      const bottom = Math.max(...boxes.map((box) => box.y + box.height)) + 12;
      await page.mouse.move(left, top);
      await page.mouse.down();
      await page.mouse.move((left + right) / 2, (top + bottom) / 2, { steps: 5 });
      await page.mouse.move(right, bottom, { steps: 5 });
      await page.mouse.up();
      await page.waitForFunction(
        (ids) =>
          ids.every((id) =>
            document
              .querySelector(`.react-flow__node[data-id="${id}"]`)
              ?.classList.contains('selected'),
          ),
        moved,
      );

      const before = await Promise.all(moved.map((id) => nodePosition(page, id)));
      const frame = await card(page, 'sign-in').locator('.screen-card-frame').boundingBox();
      const start = { x: frame.x + frame.width / 2, y: frame.y + frame.height / 2 };
      await page.mouse.move(start.x, start.y);
      await page.mouse.down();
      await page.mouse.move(start.x + 90, start.y + 140, { steps: 10 });
      await page.mouse.up();
      const dropped = await Promise.all(moved.map((id) => nodePosition(page, id)));
      dropped.forEach((position, i) => assert.ok(position.y - before[i].y > 50, moved[i]));

      const saved = async () => {
        const all = (await screens()).screens;
        return moved.map((id) => all.find((screen) => screen.id === id).lightTablePosition);
      };
      const matches = (positions) =>
        positions.every((position, i) => position && near(position, dropped[i]));
      for (let i = 0; i < 50 && !matches(await saved()); i += 1) await page.waitForTimeout(100);
      assert.ok(matches(await saved()), JSON.stringify(await saved()));

      await page.reload();
      await card(page, 'welcome').waitFor();
      const reloaded = await Promise.all(moved.map((id) => nodePosition(page, id)));
      assert.ok(matches(reloaded), JSON.stringify(reloaded));
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('is one tab stop whose arrow keys start at the first card and announce the selection', async () => {
    const { context, page, problems } = await open();
    try {
      const range = page.getByRole('slider', { name: 'Zoom' });
      assert.equal(await range.getAttribute('aria-valuetext'), await readout(page).textContent());

      const canvas = page.getByRole('application', { name: 'Screen Canvas' });
      const inCanvas = () =>
        page.evaluate(() =>
          document.querySelector('.screen-canvas').contains(document.activeElement),
        );
      for (const key of ['Tab', 'Shift+Tab']) {
        await canvas.focus();
        await page.keyboard.press(key);
        assert.equal(await inCanvas(), false, key);
      }

      const { screens: all } = await screens();
      const announced = page.locator('.canvas-frame [role="status"]');
      await canvas.focus();
      await page.keyboard.press('ArrowDown');
      await card(page, all[0].id).and(page.locator('.selected')).waitFor();
      assert.equal(await announced.textContent(), all[0].title);
      await page.keyboard.press('ArrowDown');
      await card(page, all[1].id).and(page.locator('.selected')).waitFor();
      assert.equal(await announced.textContent(), all[1].title);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('answers the canvas keys', async () => {
    const { context, page, problems } = await open();
    try {
      const fitted = (await viewport(page)).zoom;
      await page.keyboard.press('Control+1');
      await waitForZoom(page, 1);
      await page.keyboard.press('+');
      await waitForZoom(page, 2);
      await page.keyboard.press('-');
      await waitForZoom(page, 1);
      await page.keyboard.press('-');
      await waitForZoom(page, 0.42);
      await page.keyboard.press('Meta+0');
      await waitForZoom(page, fitted);
      await page.keyboard.press('Control+1');
      await waitForZoom(page, 1);
      await page.keyboard.press('f');
      await waitForZoom(page, fitted);

      const pressed = (name) =>
        page.getByRole('toolbar', { name: 'Map Tools' }).getByRole('button', { name, exact: true });
      for (const [key, tool] of [
        ['h', 'Pan'],
        ['c', 'Comment'],
        ['v', 'Select'],
      ]) {
        await page.keyboard.press(key);
        assert.equal(await pressed(tool).getAttribute('aria-pressed'), 'true', tool);
      }

      await page.keyboard.press('s');
      await page.locator('.react-flow__node[data-id="home::loading"]').waitFor();
      assert.equal(await pressed('Show States').getAttribute('aria-pressed'), 'true');
      await page.keyboard.press('l');
      await page.waitForFunction(() => document.querySelectorAll('.link-layer path').length === 0);
      const options = await page.evaluate(
        (key) => JSON.parse(localStorage.getItem(key)),
        `orvel.map.${project.id}`,
      );
      assert.deepEqual(options, { states: true, links: false, tool: 'Select' });

      // The options survive a reload; pressing S again brings the single cards back.
      await page.reload();
      await page.locator('.react-flow__node[data-id="home::loading"]').waitFor();
      await page.keyboard.press('S');
      await page.waitForFunction(() => !document.querySelector('[data-id="home::loading"]'));
      assert.equal(await page.locator('.link-layer path').count(), 0);
      await page.keyboard.press('L');
      await page.waitForFunction(() => document.querySelectorAll('.link-layer path').length > 0);
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });

  it('zooms from the dock and its presets, and restores the viewport after a reload', async () => {
    const { context, page, problems } = await open();
    try {
      await page.getByRole('button', { name: 'Zoom In' }).click();
      await waitForZoom(page, 0.42);
      await page.getByRole('button', { name: 'Zoom Out' }).click();
      await waitForZoom(page, 0.18);
      await page.getByRole('slider', { name: 'Zoom' }).fill('1000');
      await waitForZoom(page, 2);
      assert.equal(await readout(page).textContent(), '200%');

      const presets = page.getByRole('button', { name: 'Zoom Presets' });
      await presets.click();
      await page.getByRole('button', { name: /^Orvel/ }).click();
      await waitForZoom(page, 0.07);
      assert.equal(await presets.getAttribute('aria-expanded'), 'false');
      assert.equal(await readout(page).textContent(), '7%');
      assert.equal(await page.locator('.screen-canvas').getAttribute('data-band'), 'Orvel');

      await presets.click();
      await page.getByRole('button', { name: 'Fit All' }).click();
      await page.waitForFunction(
        () =>
          new DOMMatrix(getComputedStyle(document.querySelector('.react-flow__viewport')).transform)
            .a > 0.1,
      );
      assert.equal(await presets.getAttribute('aria-expanded'), 'true');
      await page.keyboard.press('Escape');
      assert.equal(await presets.getAttribute('aria-expanded'), 'false');

      await presets.click();
      await page.getByRole('button', { name: /^Detail/ }).click();
      await waitForZoom(page, 1);
      // Pan a little, then leave the viewport quiet long enough to be saved.
      await page.mouse.move(700, 450);
      await page.mouse.wheel(140, 90);
      const before = await settled(page);
      await page.waitForTimeout(400);
      await page.reload();
      await card(page, 'home').waitFor({ state: 'attached' });
      const after = await settled(page);
      assert.ok(Math.abs(after.x - before.x) < 0.5 && Math.abs(after.y - before.y) < 0.5);
      assert.equal(after.zoom, 1);
      await waitForHairline(page, 1);
      assert.equal(await readout(page).textContent(), '100%');
      assert.deepEqual(unexpected(problems), []);
    } finally {
      await context.close();
    }
  });
});
