import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startEngine, tempDir } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';

test('a kill -9 in the middle of writes loses no answered write', async (t) => {
  const dataDir = tempDir();
  const engine = await startEngine({ dataDir });
  t.after(() => engine.kill());
  const { json: project } = await engine.api('POST', '/projects', { root: makeProject() });
  const answered = [];
  let stop = false;
  const writer = async (n) => {
    for (let i = 0; !stop; i += 1) {
      try {
        const res = await engine.api('POST', '/comments', {
          projectId: project.id,
          screenId: 'home',
          stateId: 'default',
          captureId: null,
          body: `w${n}-${i}`,
        });
        if (res.status === 200) answered.push(res.json.id);
      } catch {
        return;
      }
    }
  };
  const writers = [0, 1, 2, 3].map(writer);
  while (answered.length < 150) await new Promise((resolve) => setTimeout(resolve, 5));
  await engine.kill();
  stop = true;
  await Promise.all(writers);

  const restarted = await startEngine({ dataDir });
  t.after(() => restarted.kill());
  const { json } = await restarted.api('GET', `/workspace?projectId=${project.id}`);
  const stored = new Set(json.comments.map((c) => c.id));
  const lost = answered.filter((id) => !stored.has(id));
  assert.deepEqual(lost, []);
  assert.ok(json.revision >= answered.length);
  const write = await restarted.api('POST', '/comments', {
    projectId: project.id,
    screenId: 'home',
    stateId: 'default',
    captureId: null,
    body: 'after restart',
  });
  assert.equal(write.status, 200, 'the journal accepts writes after a torn tail');
});

test('the store survives compaction and a torn journal tail', async () => {
  const { Store } = await import('../src/store.mjs');
  const dir = tempDir();
  const store = await Store.open(dir, { compactBytes: 2000 });
  for (let i = 0; i < 100; i += 1) {
    store.put('comments', { id: `c${i}`, body: 'x'.repeat(50), seq: store.nextSeq() });
    await store.compaction;
  }
  store.commit([{ del: 'comments', id: 'c5' }]);
  const revision = store.revision;
  await store.close();
  const journals = fs.readdirSync(dir).filter((name) => name.startsWith('journal'));
  assert.equal(journals.length, 1, 'folded journals are removed');
  fs.appendFileSync(path.join(dir, journals[0]), '{"rev":99999,"ops":[{"put":"comments","record":{"id":"torn"');

  const reopened = await Store.open(dir);
  assert.equal(reopened.revision, revision);
  assert.equal(reopened.size('comments'), 99);
  assert.equal(reopened.get('comments', 'c5'), undefined);
  assert.equal(reopened.get('comments', 'torn'), undefined);
  assert.equal(reopened.nextSeq(), 101);
  reopened.put('comments', { id: 'next', seq: 101 });
  await reopened.close();
  assert.equal((await Store.open(dir)).get('comments', 'next').id, 'next');
});
