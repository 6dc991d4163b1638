// A generated project folder and a data directory whose store already holds
// its captures, written through the engine's own store so that the engine
// loads them as it would after months of use.
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';
import { Store } from '../src/store.mjs';
import { validate } from '../src/validate.mjs';
import { projectConfig } from '../src/schemas.mjs';
import { tempDir } from '../test/helpers/engine.mjs';

const REGIONS = ['Onboarding', 'Home', 'Orders', 'Account', 'Plans and Offers', 'Support'];
const STATES = [
  { id: 'default', name: 'Default', description: '' },
  { id: 'empty', name: 'Empty', description: '' },
];

export function generateProject(screenCount) {
  const root = tempDir('quendry-bench-project-');
  const screens = [];
  fs.mkdirSync(path.join(root, 'src'));
  for (let i = 0; i < screenCount; i += 1) {
    const id = `screen-${String(i).padStart(4, '0')}`;
    fs.writeFileSync(path.join(root, 'src', `${id}.swift`), `struct Screen${i}View: View {}\n`);
    screens.push({
      id,
      title: `Screen ${i}`,
      group: REGIONS[i % REGIONS.length],
      files: [`src/${id}.swift`],
      states: STATES,
      platform: 'ios',
    });
  }
  const edges = screens.slice(1).map((s, i) => ({ id: `e${i}`, from: screens[i].id, to: s.id, action: 'next' }));
  // As the engine keeps it: checked, with every default filled in.
  const { value: config } = validate(projectConfig, { name: 'Generated', screens, edges });
  fs.mkdirSync(path.join(root, '.quendry'));
  fs.writeFileSync(path.join(root, '.quendry', 'project.json'), JSON.stringify(config, null, 2));
  return { root: fs.realpathSync(root), config };
}

/** One phone-sized image, linked as the original of every capture that a new one is compared with. */
function linkOriginals(dataDir, ids) {
  const image = new PNG({ width: 390, height: 844 });
  image.data.fill(200);
  const dir = path.join(dataDir, 'captures');
  fs.mkdirSync(dir, { mode: 0o700 });
  const first = path.join(dir, `${ids[0]}.png`);
  fs.writeFileSync(first, PNG.sync.write(image), { mode: 0o600 });
  for (const id of ids.slice(1)) fs.linkSync(first, path.join(dir, `${id}.png`));
}

/** A data directory holding the project and `captureCount` captures, made in rounds over every screen state. */
export async function generateDataDir({ root, config }, captureCount) {
  const dataDir = tempDir('quendry-bench-data-');
  const store = await Store.open(path.join(dataDir, 'store'));
  const projectId = 'p_generated';
  store.put('projects', {
    id: projectId,
    name: config.name,
    root,
    imported: false,
    createdAt: new Date().toISOString(),
    config,
    seq: store.nextSeq(),
  });
  const previous = new Map();
  let made = 0;
  while (made < captureCount) {
    const ops = [];
    for (const screen of config.screens) {
      for (const state of screen.states) {
        if (made === captureCount) break;
        const key = `${screen.id}/${state.id}`;
        const record = {
          id: `c_${made.toString(16).padStart(16, '0')}`,
          projectId,
          screenId: screen.id,
          stateId: state.id,
          status: 'captured',
          changed: made % 3 === 0,
          createdAt: new Date().toISOString(),
          previousId: previous.get(key) ?? null,
          sourceRevision: 'f'.repeat(64),
          platform: 'ios',
          device: 'sim',
          locale: 'en-US',
          seq: store.nextSeq(),
        };
        previous.set(key, record.id);
        ops.push({ put: 'captures', record });
        made += 1;
      }
    }
    store.commit(ops);
  }
  await store.compaction;
  await store.compact();
  await store.close();
  linkOriginals(dataDir, [...previous.values()]);
  return { dataDir, projectId };
}
