// Far more than a reading client ever leaves unsent, even after a burst of
// changes; and each waiting event costs some fifteen times its bytes in memory.
export const MAX_UNSENT_BYTES = 64 * 1024;

/**
 * Server-Sent Events hub: one "data:" block per workspace change and a comment
 * line as heartbeat so that proxies and clients see a live connection. A
 * client that stops reading is dropped once the socket's buffers are full and
 * its unsent events pass MAX_UNSENT_BYTES, which would otherwise grow without
 * end; a live client reconnects and refreshes.
 */
export class EventHub {
  constructor({ heartbeatMs = 15000 } = {}) {
    this.clients = new Set();
    this.timer = setInterval(() => this.#write(': heartbeat\n\n'), heartbeatMs);
    this.timer.unref();
  }

  attach(req, res, headers) {
    res.writeHead(200, {
      ...headers,
      'Content-Type': 'text/event-stream; charset=utf-8',
      'Cache-Control': 'no-store',
      Connection: 'keep-alive',
      'X-Accel-Buffering': 'no',
    });
    res.write(': connected\n\n');
    this.clients.add(res);
    const drop = () => this.clients.delete(res);
    req.on('close', drop);
    res.on('error', drop);
  }

  publish(revision) {
    this.#write(`data: ${JSON.stringify({ revision })}\n\n`);
  }

  #write(chunk) {
    for (const res of this.clients) {
      res.write(chunk);
      if (res.writableLength <= MAX_UNSENT_BYTES) continue;
      this.clients.delete(res);
      res.destroy();
    }
  }

  close() {
    clearInterval(this.timer);
    for (const res of this.clients) res.end();
    this.clients.clear();
  }
}
