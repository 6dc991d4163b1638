import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { tempDir } from './engine.mjs';

export const FAKE_CAPTURE = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fake-capture.mjs');

/** A project folder with a configuration and one source file per screen. */
export function makeProject(config = {}) {
  const root = tempDir('quendry-project-');
  const screens = config.screens ?? [
    {
      id: 'home',
      title: 'Home',
      group: 'Main',
      files: ['src/home.txt'],
      states: [
        { id: 'default', name: 'Default' },
        { id: 'empty', name: 'Empty' },
      ],
    },
    { id: 'settings', title: 'Settings', group: 'Main', files: ['src/settings.txt'] },
  ];
  fs.mkdirSync(path.join(root, 'src'), { recursive: true });
  for (const screen of screens) {
    for (const file of screen.files ?? []) fs.writeFileSync(path.join(root, file), `source of ${screen.id}\n`);
  }
  fs.mkdirSync(path.join(root, '.quendry'));
  fs.writeFileSync(
    path.join(root, '.quendry', 'project.json'),
    JSON.stringify({ name: 'Fixture', ...config, screens }, null, 2),
  );
  return root;
}

/** The capture command record that runs the fake capture script in a mode. */
export const fakeCapture = (mode, extra = {}) => ({
  program: process.execPath,
  args: [FAKE_CAPTURE, ...mode.split(' ')],
  timeoutSeconds: 30,
  ...extra,
});
