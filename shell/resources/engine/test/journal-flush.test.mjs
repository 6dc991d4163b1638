// The journal is flushed off the event loop; these watch a real engine's
// system calls with strace to see that nothing is answered before its flush,
// and make that flush fail to see the change refused.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { startEngine, tempDir, waitFor } from './helpers/engine.mjs';
import { makeProject } from './helpers/fixtures.mjs';

const comment = (projectId, body) => ({ projectId, screenId: 'home', stateId: 'default', captureId: null, body });

/** Attaches strace to every thread of a running engine; answers stop(), which ends the trace. */
async function attach(pid, args) {
  const tracer = spawn('strace', ['-f', ...args, '-p', String(pid)], { stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  tracer.stderr.on('data', (chunk) => (said += chunk));
  // Held once every thread of the engine names a tracer: strace's own word can come before that.
  const traced = () =>
    fs.readdirSync(`/proc/${pid}/task`).every((tid) => {
      const status = fs.readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8');
      return !/^TracerPid:\s+0$/m.test(status);
    });
  await waitFor(() => said.includes('attached') && traced(), { what: 'strace to attach' });
  const ended = new Promise((resolve) => tracer.on('close', resolve));
  return {
    stop: () => {
      tracer.kill('SIGINT');
      return ended;
    },
  };
}

/** An event stream that stays open; answers {received(), close()}. */
async function listen(engine) {
  const req = http.get({
    host: '127.0.0.1',
    port: engine.port,
    path: '/api/events',
    headers: { Host: `127.0.0.1:${engine.port}`, Authorization: `Bearer ${engine.token}` },
  });
  const res = await new Promise((resolve) => req.on('response', resolve));
  let text = '';
  res.on('data', (chunk) => (text += chunk));
  return { received: () => text, close: () => req.destroy() };
}

test('a change is answered, and announced, only after the journal holding it is flushed', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const { json: project } = await engine.api('POST', '/projects', { root: makeProject() });
  const events = await listen(engine);
  t.after(() => events.close());
  const journal = /<[^>]*\/store\/journal\.\d+\.jsonl>/;
  // Watches one change under strace; answers the trace's lines and where the change is written.
  // strace pads the pid before each line to five columns, so a short pid is followed by several spaces.
  const observe = async () => {
    const file = path.join(tempDir(), 'trace');
    const tracer = await attach(engine.child.pid, [
      '-y',
      '-s',
      '65536',
      '-e',
      'trace=write,writev,fsync,fdatasync',
      '-o',
      file,
    ]);
    const text = `flushed ${Date.now()}`;
    const before = events.received().length;
    const answer = await engine.api('POST', '/comments', comment(project.id, text));
    assert.equal(answer.status, 200);
    await waitFor(() => events.received().slice(before).includes('data:'), { what: 'the event' });
    await tracer.stop();
    const traced = fs.readFileSync(file, 'utf8').split('\n');
    const at = traced.findIndex((line) => /^\d+\s+write\(/.test(line) && journal.test(line) && line.includes(text));
    return { lines: traced, written: at, body: text };
  };
  const { lines, written, body } = await observe();
  assert.ok(written >= 0, 'the comment is written to the journal');
  const rev = Number(/\\"rev\\":(\d+)/.exec(lines[written])[1]);
  // Threads interleave: a flush is done at its whole line or at its "resumed" line.
  const flushing = new Set();
  const flushed = [];
  lines.forEach((line, i) => {
    const [pid] = line.split(/\s+/);
    if (/ f(?:data)?sync\(/.test(line) && journal.test(line)) {
      if (line.endsWith('<unfinished ...>')) flushing.add(pid);
      else if (line.endsWith('= 0')) flushed.push(i);
    } else if (/<\.\.\. f(?:data)?sync resumed>/.test(line) && flushing.delete(pid) && line.endsWith('= 0')) {
      flushed.push(i);
    }
  });
  const socket = (line) => /^\d+\s+writev?\(\d+<socket:/.test(line);
  const told = [
    ['the answer', lines.findIndex((line, i) => i > written && socket(line) && line.includes(body))],
    ['the event', lines.findIndex((line) => socket(line) && line.includes(`data: {\\"revision\\":${rev}}`))],
  ];
  for (const [what, at] of told) {
    assert.ok(at > written, `${what} is sent`);
    assert.ok(
      flushed.some((i) => i > written && i < at),
      `${what} follows a finished flush of the journal`,
    );
  }
});

test('a journal flush that fails answers 500, and the engine takes no more changes but still reads', async (t) => {
  const engine = await startEngine();
  t.after(() => engine.kill());
  const { json: project } = await engine.api('POST', '/projects', { root: makeProject() });
  const journals = fs.readdirSync(path.join(engine.dataDir, 'store')).filter((name) => name.startsWith('journal'));
  const tracer = await attach(engine.child.pid, [
    '-o',
    '/dev/null',
    '-e',
    'trace=fsync',
    '-e',
    'inject=fsync:error=EIO',
    ...journals.flatMap((name) => ['-P', path.join(engine.dataDir, 'store', name)]),
  ]);
  t.after(() => tracer.stop());

  const failed = await engine.api('POST', '/comments', comment(project.id, 'never flushed'));
  assert.equal(failed.status, 500);
  assert.match(failed.json.error, /^The engine could not save this change: .*i\/o error.*until it restarts\.$/);
  const refused = await engine.api('POST', '/comments', comment(project.id, 'after the failure'));
  assert.equal(refused.status, 500);
  assert.equal(refused.json.error, failed.json.error);
  const read = await engine.api('GET', `/workspace?projectId=${project.id}`);
  assert.equal(read.status, 200, 'reads go on');
});
