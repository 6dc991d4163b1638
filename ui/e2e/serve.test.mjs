import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { createInterfaceServer } from '../server/serve.mjs';

function get(port, path, host = `127.0.0.1:${port}`) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, headers: { Host: host } }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => (body += chunk));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('interface server', () => {
  let base;
  let server;
  let port;
  let dataDir;

  before(async () => {
    base = mkdtempSync(join(tmpdir(), 'quendry-serve-'));
    const dist = join(base, 'dist');
    dataDir = join(base, 'data');
    mkdirSync(join(dist, 'assets'), { recursive: true });
    mkdirSync(dataDir);
    writeFileSync(join(dist, 'index.html'), '<!doctype html><title>Quendry</title>');
    writeFileSync(join(dist, 'assets', 'app.js'), 'export {};');
    writeFileSync(join(base, 'secret.txt'), 'outside');
    server = createInterfaceServer({ distDir: dist, dataDir });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    port = server.address().port;
  });

  after(() => {
    server.close();
    rmSync(base, { recursive: true, force: true });
  });

  it('serves the build with the content security policy on the page', async () => {
    const page = await get(port, '/');
    assert.equal(page.status, 200);
    assert.match(page.headers['content-type'], /^text\/html/);
    assert.match(page.headers['content-security-policy'], /script-src 'self';/);
    const script = await get(port, '/assets/app.js');
    assert.equal(script.status, 200);
    assert.match(script.headers['content-type'], /^text\/javascript/);
  });

  it('answers the connection path from the engine record, 503 while there is none', async () => {
    assert.equal((await get(port, '/__orvel_connection')).status, 503);
    const record = { pid: process.pid, port: 4567, token: 'abc' };
    writeFileSync(join(dataDir, 'connection.json'), JSON.stringify(record));
    const answer = await get(port, '/__orvel_connection');
    assert.equal(answer.status, 200);
    assert.deepEqual(JSON.parse(answer.body), { port: 4567, token: 'abc' });
    assert.equal(answer.headers['cache-control'], 'no-store');

    writeFileSync(
      join(dataDir, 'connection.json'),
      JSON.stringify({ ...record, pid: 2 ** 22 + 1 }),
    );
    const stale = await get(port, '/__orvel_connection');
    assert.equal(stale.status, 503);
    assert.equal(JSON.parse(stale.body).error, 'The local engine is not running.');
  });

  it('refuses other host names, paths outside the build and unknown files', async () => {
    writeFileSync(
      join(dataDir, 'connection.json'),
      JSON.stringify({ pid: process.pid, port: 1, token: 't' }),
    );
    assert.equal((await get(port, '/__orvel_connection', `attacker.example:${port}`)).status, 421);
    assert.equal((await get(port, '/__orvel_connection', `127.0.0.1:${port + 1}`)).status, 421);
    assert.equal((await get(port, '/__orvel_connection', `localhost:${port}`)).status, 200);
    for (const path of [
      '/../secret.txt',
      '/%2e%2e/secret.txt',
      '/assets/%2e%2e%2f..%2fsecret.txt',
      '/nope.js',
    ]) {
      assert.equal((await get(port, path)).status, 404, path);
    }
  });
});
