import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { tempDir } from './helpers/engine.mjs';
import { startAgentEngine } from './helpers/agents.mjs';
import { listTools, toolFolders } from '../src/tools.mjs';

function install(dir, name) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, name), '#!/bin/sh\n', { mode: 0o755 });
  return path.join(dir, name);
}

test('agent tools count as available only as executable files on the PATH', () => {
  const bin = tempDir();
  const other = tempDir();
  install(bin, 'codex');
  fs.writeFileSync(path.join(other, 'claude'), 'not executable', { mode: 0o644 });
  fs.mkdirSync(path.join(other, 'codex'));
  assert.deepEqual(listTools([other, bin]), [
    { name: 'codex', available: true, path: path.join(bin, 'codex') },
    { name: 'claude', available: false, path: null },
  ]);
  assert.deepEqual(listTools([]), [
    { name: 'codex', available: false, path: null },
    { name: 'claude', available: false, path: null },
  ]);
});

test('agents are looked for on the PATH, then in ~/.local/bin, then in the bin folder of npm global prefix', () => {
  const cases = [
    {
      what: 'a short PATH finds both in ~/.local/bin',
      setup: (home) => ({
        codex: install(`${home}/.local/bin`, 'codex'),
        claude: install(`${home}/.local/bin`, 'claude'),
      }),
    },
    {
      what: 'the PATH comes first',
      setup: (home, bin) => ({
        codex: install(bin, 'codex'),
        claude: install(bin, 'claude'),
        also: install(`${home}/.local/bin`, 'codex'),
      }),
    },
    {
      what: 'the prefix that ~/.npmrc sets, with ~',
      setup: (home) => {
        fs.writeFileSync(path.join(home, '.npmrc'), 'registry=https://example.invalid/\nprefix = ~/npm-global\n');
        return { codex: install(`${home}/npm-global/bin`, 'codex'), claude: null };
      },
    },
    {
      what: 'npm_config_prefix wins over ~/.npmrc',
      env: (home) => ({ npm_config_prefix: `${home}/from-env` }),
      setup: (home) => {
        fs.writeFileSync(path.join(home, '.npmrc'), 'prefix=/nonexistent\n');
        return { codex: null, claude: install(`${home}/from-env/bin`, 'claude') };
      },
    },
  ];
  for (const { what, setup, env = () => ({}) } of cases) {
    const home = tempDir('quendry-home-');
    const bin = tempDir();
    const expected = setup(home, bin);
    const folders = toolFolders({ env: { PATH: `/nonexistent${path.delimiter}${bin}`, ...env(home) }, home });
    assert.deepEqual(
      listTools(folders).map((tool) => tool.path),
      [expected.codex, expected.claude],
      what,
    );
  }
});

test('GET /tools finds an agent that only ~/.local/bin holds and says where', async (t) => {
  const home = tempDir('quendry-home-');
  const codex = install(path.join(home, '.local', 'bin'), 'codex');
  const engine = await startAgentEngine({ env: { PATH: '/usr/bin:/bin', HOME: home } });
  t.after(() => engine.kill());
  assert.deepEqual((await engine.api('GET', '/tools')).json, [
    { name: 'codex', available: true, path: codex },
    { name: 'claude', available: false, path: null },
  ]);
});
