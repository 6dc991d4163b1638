import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startEngine, spawnEngine, tempDir, waitFor } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';

const comment = (projectId, body) => ({ projectId, screenId: 'home', stateId: 'default', captureId: null, body });

function storeFiles(dataDir) {
  const dir = path.join(dataDir, 'store');
  return Object.fromEntries(fs.readdirSync(dir).map((name) => [name, fs.readFileSync(path.join(dir, name), 'utf8')]));
}

test('on a full disk a change is refused and cut, and every answered change survives', async (t) => {
  const dataDir = tempDir();
  // ulimit -f blocks: room for the project and a few dozen comments, not for the big positions write.
  const full = await startEngine({ dataDir, fileSizeLimit: 64 });
  t.after(() => full.kill());
  const { json: project } = await full.api('POST', '/projects', { root: makeProject() });
  const answered = [];
  const post = async (body) => {
    const res = await full.api('POST', '/comments', comment(project.id, body));
    if (res.status === 200) answered.push(res.json);
    return res;
  };
  for (let i = 0; i < 5; i += 1) assert.equal((await post(`before ${i}`)).status, 200);

  const many = Array.from({ length: 2000 }, (_, i) => ({ screenId: 'home', position: { x: i, y: i } }));
  const big = await full.api('POST', '/positions', { projectId: project.id, layout: 'light-table', positions: many });
  assert.equal(big.status, 507, 'a write larger than the room left');
  assert.match(big.json.error, /^The engine could not save this change: /);
  // The cut gave the room back: small writes still fit, until one stops mid-line.
  let refusal;
  for (let i = 0; i < 500 && !refusal; i += 1) {
    const res = await post(`after ${i} ${'x'.repeat(300)}`);
    if (res.status !== 200) refusal = res;
  }
  assert.equal(refusal?.status, 507);
  assert.ok(answered.length > 6, 'writes after the refused one were answered');

  const read = await full.api('GET', `/workspace?projectId=${project.id}`);
  assert.equal(read.status, 200, 'reads go on');
  assert.deepEqual(
    read.json.comments.map((c) => c.id),
    answered.map((c) => c.id),
  );
  await full.stop();

  const lifted = await startEngine({ dataDir });
  t.after(() => lifted.kill());
  const { json } = await lifted.api('GET', `/workspace?projectId=${project.id}`);
  assert.deepEqual(json.comments, answered, 'every answered comment and no refused one');
  assert.equal(json.screens.find((s) => s.id === 'home').lightTablePosition, undefined);
  assert.equal((await lifted.api('POST', '/comments', comment(project.id, 'lifted'))).status, 200);
});

test('a damaged journal line with changes after it stops the start and changes nothing', async (t) => {
  const first = await startEngine();
  t.after(() => first.kill());
  const { dataDir } = first;
  const { json: project } = await first.api('POST', '/projects', { root: makeProject() });
  for (const body of ['one', 'two']) await first.api('POST', '/comments', comment(project.id, body));
  await first.stop();
  const recordBefore = fs.readFileSync(path.join(dataDir, 'connection.json'), 'utf8');
  const name = Object.keys(storeFiles(dataDir)).find((file) => file.startsWith('journal'));
  const file = path.join(dataDir, 'store', name);
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  // The first comment's line, torn in half: the second comment follows it.
  const torn = lines.findIndex((line) => line.includes('"body":"one"'));
  lines[torn] = lines[torn].slice(0, lines[torn].length / 2);
  fs.writeFileSync(file, lines.join('\n'));
  const before = storeFiles(dataDir);

  const damaged = spawnEngine({ dataDir });
  const ended = await waitFor(damaged.ended, { what: 'the engine to give up' }).finally(() =>
    damaged.child.kill('SIGKILL'),
  );
  assert.deepEqual(ended, { code: 1, signal: null });
  assert.ok(
    damaged.log().includes(`The store file ${file} is damaged at line ${torn + 1}, and later changes follow it.`),
    damaged.log(),
  );
  assert.deepEqual(storeFiles(dataDir), before);
  assert.equal(fs.readFileSync(path.join(dataDir, 'connection.json'), 'utf8'), recordBefore, 'no record written');
});

test('temporary files left by interrupted writes go at start, and nothing else', async (t) => {
  const dataDir = tempDir();
  const left = [
    '.connection.json.123.abc.tmp',
    'store/.state.jsonl.abc.tmp',
    'store/.state.json.99.def.tmp',
    'captures/c_1.png.ab12.tmp',
    'derived/.c_1-w300.png.7.ef.tmp',
  ];
  const kept = ['captures/c_1.png', 'derived/c_1-w300.png'];
  for (const name of [...left, ...kept]) {
    fs.mkdirSync(path.dirname(path.join(dataDir, name)), { recursive: true });
    fs.writeFileSync(path.join(dataDir, name), 'x');
  }
  const engine = await startEngine({ dataDir });
  t.after(() => engine.kill());
  assert.equal((await engine.api('GET', '/workspace')).status, 200);
  assert.deepEqual(
    left.filter((name) => fs.existsSync(path.join(dataDir, name))),
    [],
  );
  assert.deepEqual(
    kept.filter((name) => fs.existsSync(path.join(dataDir, name))),
    kept,
  );
});
