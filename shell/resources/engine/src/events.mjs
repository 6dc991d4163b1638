/**
 * Server-Sent Events hub: one "data:" block per workspace change and a comment
 * line as heartbeat so that proxies and clients see a live connection.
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
    for (const res of this.clients) res.write(chunk);
  }

  close() {
    clearInterval(this.timer);
    for (const res of this.clients) res.end();
    this.clients.clear();
  }
}
