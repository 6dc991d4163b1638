// A small project for the screen views' tests: regions with short and long names, a screen with
// two states, connections, and a capture command that paints a new colour per run.
import { copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const CAPTURE = join(dirname(fileURLToPath(import.meta.url)), 'paint-capture.mjs');

const state = (id, name) => ({ id, name, description: '' });

export const PAINT_SCREENS = [
  {
    id: 'home',
    title: 'Home',
    group: 'A · Start',
    files: ['src/home.js'],
    states: [state('default', 'Default'), state('empty', 'Empty')],
  },
  { id: 'profile', title: 'Profile', group: 'A · Start', states: [state('default', 'Default')] },
  {
    id: 'notifications',
    title: 'Notification Preferences for Every Connected Device',
    group: 'Settings and Account Management Across Every Platform',
    states: [state('default', 'Default')],
  },
  {
    id: 'privacy',
    title: 'Privacy',
    group: 'Settings and Account Management Across Every Platform',
    states: [state('default', 'Default')],
  },
];

/**
 * Writes the project under `parent` and its capture command beside it; the command keeps its run
 * count in the returned `stateDir`, where `setCopies(n)` asks for n captures per state and run
 * and `setSize(width, height)` for images of another size.
 */
export function makePaintProject(parent, name = 'Painted') {
  const root = join(parent, name.toLowerCase());
  const stateDir = join(parent, `${name.toLowerCase()}-capture`);
  mkdirSync(join(root, '.quendry'), { recursive: true });
  mkdirSync(join(root, 'src'));
  writeFileSync(join(root, 'src', 'home.js'), 'export const home = true;\n');
  mkdirSync(stateDir, { recursive: true });
  const script = join(stateDir, 'paint-capture.mjs');
  copyFileSync(CAPTURE, script);
  const config = {
    version: 1,
    name,
    screens: PAINT_SCREENS,
    edges: [
      {
        id: 'open-profile',
        from: 'home',
        to: 'profile',
        action: 'openProfile',
        evidence: 'observed',
      },
      {
        id: 'open-privacy',
        from: 'profile',
        to: 'privacy',
        action: 'tapPrivacy',
        condition: 'signed in',
      },
    ],
    capture: { program: process.execPath, args: [script, stateDir], timeoutSeconds: 60 },
  };
  writeFileSync(join(root, '.quendry', 'project.json'), `${JSON.stringify(config, null, 2)}\n`);
  return {
    root,
    stateDir,
    setCopies: (copies) => writeFileSync(join(stateDir, 'copies'), String(copies)),
    setSize: (width, height) => writeFileSync(join(stateDir, 'size'), `${width}x${height}`),
  };
}
