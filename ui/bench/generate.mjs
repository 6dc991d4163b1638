// A generated project for the canvas benchmark: `count` screens of one state each in a dozen
// regions, chained by connections, whose capture command is the engine's own benchmark capture
// (one phone-sized PNG for every screen).
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const CAPTURE = resolve(
  dirname(fileURLToPath(import.meta.url)),
  '../../shell/resources/engine/bench/generated-capture.mjs',
);

const GROUPS = [
  'A · Accounts',
  'B · Billing',
  'C · Cart',
  'Plans and Offers',
  'D · Discover',
  'E · Events',
  'G · Gallery',
  'K · Kitchen',
  'Onboarding',
  'Settings',
  'Support',
  'Trips',
];

export function generateProject(parent, count) {
  const root = join(parent, `generated-${count}`);
  mkdirSync(join(root, '.quendry'), { recursive: true });
  const screens = Array.from({ length: count }, (_, i) => ({
    id: `screen-${String(i).padStart(4, '0')}`,
    title: `Screen ${i}`,
    group: GROUPS[i % GROUPS.length],
    states: [{ id: 'default', name: 'Default' }],
  }));
  const edges = screens.slice(1).map((screen, i) => ({
    id: `e${i}`,
    from: screens[i].id,
    to: screen.id,
    action: 'next',
  }));
  const config = {
    version: 1,
    name: `Generated ${count}`,
    screens,
    edges,
    capture: { program: process.execPath, args: [CAPTURE], timeoutSeconds: 900 },
  };
  writeFileSync(join(root, '.quendry', 'project.json'), JSON.stringify(config));
  return root;
}
