import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startEngine, tempDir } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';
import { screensInFile } from '../src/detect.mjs';
import { Store } from '../src/store.mjs';
import { saveConfig } from '../src/projects.mjs';
import { CaptureJobs } from '../src/jobs.mjs';

test('screens are found in source files by platform convention', () => {
  const cases = [
    ['App/Onboarding/WelcomeView.swift', 'struct WelcomeView: View {', [{ name: 'Welcome', platform: 'ios' }]],
    ['App/Cart.swift', 'struct CartScreen : View {}\nstruct Row: View {}', [{ name: 'Cart', platform: 'ios' }]],
    ['App/Model.swift', 'struct Model: Codable {}', []],
    [
      'app/src/main/java/ui/LoginScreen.kt',
      '@Composable\nfun LoginScreen(vm: Vm) {}',
      [{ name: 'Login', platform: 'android' }],
    ],
    ['site/about.html', '<title> About Us </title>', [{ name: 'site/about', title: 'About Us', platform: 'web' }]],
    ['index.html', '<p>hi</p>', [{ name: 'home', title: undefined, platform: 'web' }]],
    ['app/settings/page.tsx', 'export default function P() {}', [{ name: 'settings', platform: 'web' }]],
    ['pages/_app.tsx', '', []],
    ['pages/blog/index.tsx', '', [{ name: 'blog', platform: 'web' }]],
  ];
  for (const [file, content, expected] of cases) assert.deepEqual(screensInFile(file, content), expected, file);
});

test('projects: detection, configuration file, re-detection and settings', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());

  await t.test('a folder without configuration gets a detected inventory written to it', async () => {
    const root = tempDir('quendry-detect-');
    fs.writeFileSync(path.join(root, 'package.json'), JSON.stringify({ name: '@acme/shop-front' }));
    fs.mkdirSync(path.join(root, 'Sources', 'Checkout'), { recursive: true });
    fs.writeFileSync(path.join(root, 'Sources', 'Checkout', 'CartView.swift'), 'struct CartView: View {}');
    fs.mkdirSync(path.join(root, 'node_modules', 'x'), { recursive: true });
    fs.writeFileSync(path.join(root, 'node_modules', 'x', 'index.html'), '<title>Ignored</title>');
    const res = await engine.api('POST', '/projects', { root: `  ${root}  ` });
    assert.equal(res.status, 200, res.buffer.toString());
    const project = res.json;
    assert.equal(project.name, 'Shop Front');
    assert.equal(project.root, fs.realpathSync(root));
    assert.equal(project.imported, false);
    assert.ok(project.createdAt);
    assert.deepEqual(project.config.screens, [
      {
        id: 'cart',
        title: 'Cart',
        group: 'Checkout',
        files: ['Sources/Checkout/CartView.swift'],
        states: [{ id: 'default', name: 'Default', description: '' }],
        platform: 'ios',
      },
    ]);
    assert.equal(project.config.version, 1);
    assert.equal(project.config.locale, 'en-US');
    const written = JSON.parse(fs.readFileSync(path.join(root, '.quendry', 'project.json'), 'utf8'));
    assert.deepEqual(written, project.config);

    const again = await engine.api('POST', '/projects', { root });
    assert.equal(again.json.id, project.id, 'the same root answers the same project');
    const snapshot = await engine.api('GET', '/workspace');
    assert.equal(snapshot.json.projects.length, 1);
  });

  await t.test('an existing configuration is read, validated and re-read on the next detection', async () => {
    const root = makeProject({ extra: 'dropped', locale: 'de-DE' });
    const res = await engine.api('POST', '/projects', { root });
    assert.equal(res.status, 200);
    assert.equal(res.json.config.locale, 'de-DE');
    assert.equal(res.json.config.extra, undefined);
    const file = path.join(root, '.quendry', 'project.json');
    fs.writeFileSync(file, JSON.stringify({ ...JSON.parse(fs.readFileSync(file, 'utf8')), name: 'Renamed' }));
    const again = await engine.api('POST', '/projects', { root });
    assert.equal(again.json.id, res.json.id);
    assert.equal(again.json.name, 'Renamed');

    fs.writeFileSync(file, '{"name": "Broken", "screens": [{"id": ""}]}');
    const broken = await engine.api('POST', '/projects', { root });
    assert.equal(broken.status, 400);
    assert.match(
      broken.json.error,
      /project\.json is not a valid project configuration: screens\.0\.id: must not be empty/,
    );
    fs.writeFileSync(file, '{');
    assert.match((await engine.api('POST', '/projects', { root })).json.error, /project\.json is not valid JSON/);
  });

  await t.test('folders that cannot be projects are refused with a reason', async () => {
    const file = path.join(tempDir(), 'plain.txt');
    fs.writeFileSync(file, 'x');
    const cases = [
      ['relative/path', /absolute path/],
      ['/definitely/not/here', /does not exist/],
      [file, /is not a folder/],
      ['   ', /root: must not be empty/],
      ['/', /is the file system's root; choose the folder of one app project/],
      [os.homedir(), /is your home folder/],
      [`${os.tmpdir()}/`, /is a system folder/],
      ...['/etc', '/usr', '/proc/self', '/dev'].map((root) => [root, /is a system folder/]),
    ];
    for (const [root, pattern] of cases) {
      const res = await engine.api('POST', '/projects', { root });
      assert.equal(res.status, 400, root);
      assert.match(res.json.error, pattern, root);
    }
  });

  await t.test('a folder where no screen is found is connected without writing into it', async () => {
    const root = tempDir('quendry-plain-');
    fs.mkdirSync(path.join(root, 'notes'));
    fs.writeFileSync(path.join(root, 'notes', 'todo.txt'), 'milk');
    const res = await engine.api('POST', '/projects', { root });
    assert.equal(res.status, 200);
    assert.deepEqual(res.json.config.screens, []);
    assert.deepEqual(fs.readdirSync(root), ['notes']);
  });

  await t.test('POST /config validates, fills defaults and writes the file', async () => {
    const root = makeProject();
    const { json: project } = await engine.api('POST', '/projects', { root });
    const config = { name: 'Edited', screens: [{ id: 'a', title: 'A' }], unknown: true, capture: { program: 'node' } };
    const res = await engine.api('POST', '/config', { projectId: project.id, config });
    assert.equal(res.status, 200);
    const expected = {
      version: 1,
      name: 'Edited',
      screens: [
        {
          id: 'a',
          title: 'A',
          group: 'App',
          files: [],
          states: [{ id: 'default', name: 'Default', description: '' }],
          platform: 'ios',
        },
      ],
      edges: [],
      capture: { program: 'node', args: [], timeoutSeconds: 300 },
      autoCapture: false,
      sharedFiles: [],
      device: '',
      locale: 'en-US',
      refreshMode: 'all',
      sourceRoots: [],
    };
    assert.deepEqual(res.json.config, expected);
    assert.deepEqual(JSON.parse(fs.readFileSync(path.join(root, '.quendry', 'project.json'), 'utf8')), expected);
    const snapshot = await engine.api('GET', `/workspace?projectId=${project.id}`);
    const stored = snapshot.json.projects.find((p) => p.id === project.id);
    assert.equal(stored.name, 'Edited');
    assert.deepEqual(
      snapshot.json.screens.map((s) => s.id),
      ['a'],
    );
  });
});

test('imported snapshots refuse configuration changes and never run a command', async () => {
  const dir = tempDir();
  const store = await Store.open(dir);
  const capture = { program: 'touch', args: ['ran'], timeoutSeconds: 5 };
  const config = {
    name: 'Old',
    screens: [{ id: 's', title: 'S', states: [{ id: 'default', name: 'Default' }] }],
    capture,
  };
  store.put('projects', { id: 'p1', name: 'Old', root: dir, imported: true, createdAt: '', config, seq: 1 });
  await assert.rejects(saveConfig({ store }, 'p1', { name: 'New', screens: [] }), {
    status: 409,
    message: /read-only/,
  });
  const jobs = new CaptureJobs({ store, dataDir: dir });
  assert.throws(() => jobs.start('p1'), { status: 409, message: /Imported snapshots cannot be captured/ });
  assert.equal(store.size('jobs'), 0);
  await store.close();
});
