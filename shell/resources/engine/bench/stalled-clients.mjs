// The engine's event hub with stalled clients, in this process: how many
// events each takes before it is dropped, and the heap before, at the peak
// and after, beside the same number of clients that read.
import http from 'node:http';
import net from 'node:net';
import { once } from 'node:events';
import { EventHub } from '../src/events.mjs';

const heapMiB = () => process.memoryUsage().heapUsed / 1048576;
const nextTurn = () => new Promise((resolve) => setImmediate(resolve));

export async function stalledClients(count, { reading = false, events = 200000 } = {}) {
  const hub = new EventHub();
  const server = http.createServer((req, res) => hub.attach(req, res, {}));
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const before = heapMiB();
  const sockets = Array.from({ length: count }, () => {
    const socket = net.connect(server.address().port, '127.0.0.1');
    socket.write('GET /api/events HTTP/1.1\r\nHost: bench\r\n\r\n');
    if (reading) socket.resume();
    else socket.pause();
    return socket;
  });
  while (hub.clients.size < count) await nextTurn();
  let peak = before;
  let revision = 0;
  while (hub.clients.size > 0 && revision < events) {
    for (let i = 0; i < 200; i += 1) hub.publish((revision += 1));
    peak = Math.max(peak, heapMiB());
    await nextTurn();
  }
  const dropped = count - hub.clients.size;
  for (const socket of sockets) socket.destroy();
  hub.close();
  server.close();
  return { dropped, events: revision, before, peak };
}
