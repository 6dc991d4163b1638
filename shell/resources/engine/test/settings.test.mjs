import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startEngine } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';

// The same table runs against the interface's settings form, so that both accept the same configurations.
const CASES = JSON.parse(fs.readFileSync(new URL('./fixtures/config-cases.json', import.meta.url), 'utf8'));

test('the engine accepts exactly the configurations of the shared table', async () => {
  const engine = await startEngine();
  try {
    const { json: project } = await engine.api('POST', '/projects', { root: makeProject() });
    for (const { name, config, valid, field, value } of CASES) {
      const res = await engine.api('POST', '/config', { projectId: project.id, config });
      if (valid) {
        assert.equal(res.status, 200, `${name}: ${res.json.error}`);
        if (value) assert.deepEqual(res.json.config, value, name);
      } else {
        assert.equal(res.status, 400, name);
        assert.ok(res.json.error.startsWith(`config.${field}`), `${name}: ${res.json.error}`);
      }
    }
  } finally {
    await engine.stop();
  }
});

test('settings saved from a stale revision are refused and change nothing', async () => {
  const engine = await startEngine();
  try {
    const root = makeProject();
    const { json: project } = await engine.api('POST', '/projects', { root });
    assert.equal(project.configRevision, 1);
    const save = (name, revision) =>
      engine.api('POST', '/config', {
        projectId: project.id,
        config: { ...project.config, name },
        ...(revision === undefined ? {} : { configRevision: revision }),
      });
    const first = await save('First', 1);
    assert.equal(first.status, 200);
    assert.equal(first.json.configRevision, 2);
    const stale = await save('Stale', 1);
    assert.equal(stale.status, 409);
    assert.equal(
      stale.json.error,
      'The project settings changed while you edited them. Close and reopen Project Settings.',
    );
    assert.equal(JSON.parse(fs.readFileSync(path.join(root, '.quendry', 'project.json'), 'utf8')).name, 'First');
    const unchecked = await save('Unchecked');
    assert.equal(unchecked.status, 200, 'without a revision a save works as before');
    const { json: snapshot } = await engine.api('GET', `/workspace?projectId=${project.id}`);
    assert.deepEqual(
      snapshot.projects.map((p) => [p.name, p.configRevision]),
      [['Unchecked', 3]],
    );
    // Reconnecting a folder whose file was edited elsewhere moves the revision on too.
    fs.writeFileSync(
      path.join(root, '.quendry', 'project.json'),
      JSON.stringify({ ...project.config, name: 'Edited' }),
    );
    const { json: reread } = await engine.api('POST', '/projects', { root });
    assert.equal(reread.configRevision, 4);
    assert.equal((await save('Late', 3)).status, 409);
    // Two saves from one revision at once: one is kept, the other refused, and the file holds the kept one.
    const both = await Promise.all([save('One', 4), save('Two', 4)]);
    assert.deepEqual(both.map((res) => res.status).sort(), [200, 409]);
    const kept = both.find((res) => res.status === 200).json.name;
    assert.equal(JSON.parse(fs.readFileSync(path.join(root, '.quendry', 'project.json'), 'utf8')).name, kept);
  } finally {
    await engine.stop();
  }
});
