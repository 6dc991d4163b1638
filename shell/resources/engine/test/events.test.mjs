import test from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';
import { once } from 'node:events';
import { EventHub } from '../src/events.mjs';

// The kernel's socket buffers take a few MiB before the hub's own bound is reached.
const EVENTS = 400000;

test('a client that stops reading is dropped; a reading one keeps its stream', async (t) => {
  const hub = new EventHub();
  const streams = [];
  const server = http.createServer((req, res) => {
    hub.attach(req, res, {});
    streams.push(res);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  t.after(() => {
    hub.close();
    server.close();
  });
  const open = async (stalled) => {
    const socket = net.connect(server.address().port, '127.0.0.1');
    socket.write('GET /api/events HTTP/1.1\r\nHost: test\r\n\r\n');
    if (stalled) socket.pause();
    else socket.setEncoding('utf8').resume();
    await new Promise((resolve) => server.once('request', resolve));
    return socket;
  };
  const stalled = await open(true);
  const reading = await open(false);
  const [stalledStream, readingStream] = streams;

  let revision = 0;
  while (hub.clients.has(stalledStream) && revision < EVENTS) {
    for (let i = 0; i < 500; i += 1) hub.publish((revision += 1));
    await new Promise((resolve) => setImmediate(resolve));
  }
  assert.ok(!hub.clients.has(stalledStream), `still attached after ${revision} events`);
  assert.ok(stalledStream.destroyed);
  assert.equal(stalledStream.writableLength, 0, 'its unsent data is let go');
  stalled.resume();
  await once(stalled, 'close');

  assert.ok(hub.clients.has(readingStream));
  const last = `data: {"revision":${(revision += 1)}}`;
  const arrived = new Promise((resolve) => {
    let tail = '';
    reading.on('data', (chunk) => {
      tail = (tail + chunk).slice(-100);
      if (tail.includes(last)) resolve();
    });
  });
  hub.publish(revision);
  await arrived;
  reading.destroy();
});
