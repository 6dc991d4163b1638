// The screen directory on 2,000 screens in 40 regions, one of them 400 screens long: its first
// drawing when opened, expanding the long region, selecting a card on the canvas (the directory
// opens its region and scrolls to it, the screen panel opens, the canvas centres the card), and
// typing in "Filter Screens", which must leave the list undrawn: the list element's props object
// is React's own record of its last drawing. Typing's script time is the canvas dimming cards.

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { connectProject, openInterface } from '../../e2e/harness.mjs';
import { centre } from '../centre.mjs';
import { scriptMs } from '../script-time.mjs';
import { whenShown } from '../when-shown.mjs';

const INTERACTION_MS = 100;
const SCREENS = 2000;
const REGIONS = 40;
const LONG_REGION = 'Catalogue and Product Detail Pages';
const LONG_REGION_SCREENS = 400;

function generateProject(parent) {
  const root = join(parent, 'directory-2000');
  mkdirSync(join(root, '.quendry'), { recursive: true });
  const others = Array.from({ length: REGIONS - 1 }, (_, i) => `Region ${i + 1} · Area ${i + 1}`);
  const screens = Array.from({ length: SCREENS }, (_, i) => ({
    id: `screen-${String(i).padStart(4, '0')}`,
    title: `Screen ${i} with a Reasonably Long Title`,
    group: i < LONG_REGION_SCREENS ? LONG_REGION : others[i % others.length],
    states: [
      { id: 'default', name: 'Default' },
      ...(i % 5 === 0 ? [{ id: 'empty', name: 'Empty' }] : []),
    ],
  }));
  const config = { version: 1, name: 'Directory 2000', screens, edges: [] };
  writeFileSync(join(root, '.quendry', 'project.json'), JSON.stringify(config));
  return root;
}

export default async function directory(stack) {
  const project = await connectProject(stack.engine, generateProject(stack.base));
  const { context, page } = await openInterface(stack, {
    storage: {
      'orvel.page': 'workspace',
      'orvel.project': project.id,
      'orvel.directory': 'closed',
    },
  });
  try {
    await page.locator('.react-flow__node-screen').first().waitFor({ timeout: 60_000 });
    // The far-out map brings its cards in over a few frames and loads its thumbnails: the
    // figures start once that has settled.
    await page.waitForTimeout(3_000);
    const rows = [];
    // Each interaction waits in the page for what it shows and the two frames after it.
    const measure = async (name, interaction) =>
      rows.push({
        name,
        ms: await scriptMs(page, interaction, { framesWaited: true }),
        target: INTERACTION_MS,
      });
    const shown = { thenFrames: 2 };

    const toggle = await centre(page.getByRole('button', { name: 'Toggle Screen Directory' }));
    await measure(`first render, ${REGIONS} regions`, async () => {
      await page.mouse.click(toggle.x, toggle.y);
      await whenShown(page, '.directory-region', REGIONS, shown);
    });

    // First with the canvas's fit held back, for the directory's own share; then as a user has
    // it, the canvas flying to the region.
    const long = await centre(page.getByRole('button', { name: new RegExp(LONG_REGION) }));
    const expand = async () => {
      await page.mouse.click(long.x, long.y);
      await whenShown(page, '.directory-link', LONG_REGION_SCREENS, shown);
    };
    // The canvas listens on the window itself, where a capturing listener cannot stop it.
    await page.evaluate(() => {
      const send = window.dispatchEvent.bind(window);
      window.dispatchEvent = (event) => event.type === 'orvel:fit-region' || send(event);
    });
    await measure(`expanding ${LONG_REGION_SCREENS} screens, the directory alone`, expand);
    await page.evaluate(() => delete window.dispatchEvent);
    await page.mouse.click(long.x, long.y);
    await page.locator('.directory-link').first().waitFor({ state: 'detached' });
    await measure(`expanding ${LONG_REGION_SCREENS} screens, with the canvas's fit`, expand);
    // The region fit is animated; the next interaction starts once it has ended.
    await page.waitForTimeout(600);

    // A card in view, of another region than the expanded one when one is in view.
    const cardId = await page.evaluate((longCount) => {
      const view = document.querySelector('.react-flow__pane').getBoundingClientRect();
      const shown = [...document.querySelectorAll('.react-flow__node-screen')].filter((node) => {
        const box = node.getBoundingClientRect();
        return (
          box.left > view.left &&
          box.right < view.right &&
          box.top > view.top &&
          box.bottom < view.bottom
        );
      });
      const ids = shown.map((node) => node.dataset.id);
      return ids.find((id) => Number(id.slice(-4)) >= longCount) ?? ids.at(-1);
    }, LONG_REGION_SCREENS);
    const target = await centre(page.locator(`.react-flow__node[data-id="${cardId}"]`));
    await measure(`selecting a card on the canvas (${cardId})`, async () => {
      await page.mouse.click(target.x, target.y);
      await whenShown(page, '.directory-link[aria-current="true"]', 1, shown);
    });
    await page.waitForTimeout(600);

    const search = page.getByRole('searchbox', { name: 'Filter Screens' });
    await search.focus();
    const listProps = () =>
      page.evaluate(() => {
        const list = document.querySelector('.directory-list');
        const key = Object.keys(list).find((name) => name.startsWith('__reactProps$'));
        window.__listProps ??= [];
        window.__listProps.push(list[key]);
        return window.__listProps.length;
      });
    await listProps();
    const typing = [];
    for (const letter of 'screen 1')
      typing.push(await scriptMs(page, () => page.keyboard.type(letter)));
    await listProps();
    const redrawn = await page.evaluate(() => window.__listProps[0] !== window.__listProps[1]);
    rows.push({
      name: `typing in "Filter Screens", worst key (list ${redrawn ? 'REDRAWN' : 'not redrawn'})`,
      ms: Math.max(...typing),
      target: INTERACTION_MS,
    });
    return rows;
  } finally {
    await context.close();
  }
}
