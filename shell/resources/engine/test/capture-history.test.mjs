import test from 'node:test';
import assert from 'node:assert/strict';
import { startEngine } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';
import { seedStore } from './helpers/seed.mjs';

/** A capture record as a capture job stores it, minutes apart. */
function capture(store, projectId, stateId, n) {
  return {
    id: `cap_${stateId}_${n}`,
    projectId,
    screenId: 'home',
    stateId,
    status: 'captured',
    changed: false,
    createdAt: new Date(Date.UTC(2026, 0, 1, 0, n)).toISOString(),
    previousId: null,
    sourceRevision: 'rev',
    platform: 'ios',
    device: '',
    locale: 'en-US',
    seq: store.nextSeq(),
  };
}

test('capture history pages one screen state newest first, without gaps', async () => {
  const first = await startEngine();
  const { json: project } = await first.api('POST', '/projects', { root: makeProject() });
  await first.stop();
  // 45 captures of home/default with captures of home/empty between them.
  await seedStore(first.dataDir, (store) => {
    const ops = [];
    for (let n = 1; n <= 45; n += 1) {
      ops.push({ put: 'captures', record: capture(store, project.id, 'default', n) });
      if (n % 3 === 0) ops.push({ put: 'captures', record: capture(store, project.id, 'empty', n) });
    }
    return ops;
  });
  const engine = await startEngine({ dataDir: first.dataDir });
  try {
    const seen = [];
    let before = null;
    do {
      const query = `projectId=${encodeURIComponent(project.id)}&screenId=home&stateId=default`;
      const page = await engine.api('GET', `/capture-history?${query}${before ? `&before=${before}` : ''}`);
      assert.equal(page.status, 200);
      assert.ok(page.json.captures.length <= 20);
      seen.push(...page.json.captures.map((c) => c.id));
      before = page.json.next;
    } while (before !== null);
    assert.deepEqual(
      seen,
      Array.from({ length: 45 }, (_, i) => `cap_default_${45 - i}`),
    );
  } finally {
    await engine.stop();
  }
});
