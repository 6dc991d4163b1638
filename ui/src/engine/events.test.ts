import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeFetch, json, type RecordedRequest } from '../test-support/fake-fetch';
import { createEngineClient } from './client';
import { EventBlockReader, MAX_BLOCK_CHARS } from './event-blocks';

function controlledStream() {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const body = new ReadableStream<Uint8Array>({
    start(c) {
      controller = c;
    },
  });
  const encoder = new TextEncoder();
  return {
    // Like a real fetch, aborting the request's signal breaks its body.
    response: ({ init }: RecordedRequest) => {
      init.signal?.addEventListener('abort', () => controller.error(init.signal?.reason));
      return new Response(body);
    },
    send: (text: string) => controller.enqueue(encoder.encode(text)),
    sendBytes: (bytes: Uint8Array) => controller.enqueue(bytes),
    end: () => controller.close(),
    fail: () => controller.error(new TypeError('network reset')),
  };
}

describe('EventBlockReader', () => {
  it.each([
    ['one data block', ['data: 1\n\n'], [1]],
    ['a block split across chunks counts when its blank line arrives', ['data: x\n', '\n'], [0, 1]],
    ['split inside the blank line', ['data: x\n', '\ndata: y\n\n'], [0, 2]],
    [
      'comments, ids and named events count nothing',
      [': ping\n\nid: 4\n\nevent: change\ndata: x\n\n'],
      [0],
    ],
    ['several blocks in one chunk', ['data: a\n\ndata: b\n\ndata: c'], [2]],
    ['CRLF line ends', ['data: a\r\n\r\ndata: b\r\n', '\r\n'], [1, 1]],
    ['CR line ends', ['data: a\r\rdata: b\r', '\r'], [1, 1]],
    [
      'a CRLF split across chunks is one line end',
      ['data: a\r', '\n', '\r', '\ndata: b\n\n'],
      [0, 0, 1, 1],
    ],
    ['mixed line ends', ['data: a\n\r\ndata: b\r\n\n'], [2]],
    [
      'a block over the bound is dropped, within one chunk or across many, and reading goes on',
      [
        `data: ${'x'.repeat(MAX_BLOCK_CHARS)}\n\ndata: a\n\n`,
        `data: ${'y'.repeat(MAX_BLOCK_CHARS / 2)}`,
        'y'.repeat(MAX_BLOCK_CHARS),
        'y'.repeat(MAX_BLOCK_CHARS),
        '\n',
        '\ndata: b\n\n',
      ],
      [1, 0, 0, 0, 0, 1],
      2,
    ],
  ])('%s', (_name, chunks, counts, drops = 0) => {
    const log = vi.fn();
    const reader = new EventBlockReader(log);
    expect(chunks.map((chunk) => reader.push(chunk))).toEqual(counts);
    expect(log).toHaveBeenCalledTimes(drops);
  });

  it('holds no more than the bound while a block never ends', () => {
    const reader = new EventBlockReader(() => {});
    for (let i = 0; i < 100; i += 1) reader.push('z'.repeat(MAX_BLOCK_CHARS / 4));
    expect((reader as unknown as { buffer: string }).buffer.length).toBeLessThanOrEqual(
      MAX_BLOCK_CHARS,
    );
  });
});

describe('followEngineEvents', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function setup() {
    const net = fakeFetch();
    const client = createEngineClient({ fetch: net.fetch, desktop: () => undefined });
    const stop = new AbortController();
    const onChange = vi.fn();
    return { net, client, stop, onChange };
  }

  it('folds a burst into one call 100 ms after its first event and opens a new window after', async () => {
    const { net, client, stop, onChange } = setup();
    const stream = controlledStream();
    net.answer(stream.response);
    const running = client.followEngineEvents(onChange, stop.signal);
    await vi.advanceTimersByTimeAsync(0);
    expect(net.requests[0].url).toBe('http://127.0.0.1:4100/api/events');
    expect(net.requests[0].headers).toEqual({ authorization: 'Bearer secret' });

    for (let i = 0; i < 10; i += 1) {
      stream.send(`data: change ${i}\n\n`);
      await vi.advanceTimersByTimeAsync(5);
    }
    await vi.advanceTimersByTimeAsync(49);
    expect(onChange).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(onChange).toHaveBeenCalledTimes(1);

    await vi.advanceTimersByTimeAsync(50);
    stream.send('data: late\n\n');
    await vi.advanceTimersByTimeAsync(99);
    expect(onChange).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(onChange).toHaveBeenCalledTimes(2);

    stop.abort();
    await running;
  });

  it('decodes UTF-8 split across chunks and ignores blocks that do not begin with data', async () => {
    const { net, client, stop, onChange } = setup();
    const stream = controlledStream();
    net.answer(stream.response);
    const running = client.followEngineEvents(onChange, stop.signal);
    await vi.advanceTimersByTimeAsync(0);
    stream.send('event: workspace\ndata: x\n\n: heartbeat\n\n');
    await vi.advanceTimersByTimeAsync(200);
    expect(onChange).not.toHaveBeenCalled();

    const bytes = new TextEncoder().encode('data: caf\u00e9\n\n');
    stream.sendBytes(bytes.slice(0, 9));
    await vi.advanceTimersByTimeAsync(200);
    expect(onChange).not.toHaveBeenCalled();
    stream.sendBytes(bytes.slice(9));
    await vi.advanceTimersByTimeAsync(100);
    expect(onChange).toHaveBeenCalledTimes(1);
    stop.abort();
    await running;
  });

  it('never calls back after the stop, even with a window pending', async () => {
    const { net, client, stop, onChange } = setup();
    const stream = controlledStream();
    net.answer(stream.response);
    const running = client.followEngineEvents(onChange, stop.signal);
    await vi.advanceTimersByTimeAsync(0);
    stream.send('data: 1\n\n');
    await vi.advanceTimersByTimeAsync(50);
    stop.abort();
    await running;
    await vi.advanceTimersByTimeAsync(500);
    expect(onChange).not.toHaveBeenCalled();
    expect(client.connection()).toBeNull();
  });

  it('forgets the record and the cache when the stream breaks, then retries every 2 s', async () => {
    const { net, client, stop, onChange } = setup();
    net.answer(() => json({ revision: 1 }, { headers: { ETag: '"1"' } }));
    await client.engineGetCached('/workspace');
    const first = controlledStream();
    net.answer(first.response);
    const running = client.followEngineEvents(onChange, stop.signal);
    await vi.advanceTimersByTimeAsync(0);
    expect(net.connectionCalls()).toBe(1);

    net.setConnection({ port: 4200, token: 'new' });
    first.fail();
    await vi.advanceTimersByTimeAsync(0);
    expect(client.connection()).toBeNull();
    expect(client.cache.paths()).toEqual([]);

    net.answer(() => json({ error: 'nope' }, { status: 401 }));
    await vi.advanceTimersByTimeAsync(1_999);
    expect(net.requests).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(net.requests[2].url).toBe('http://127.0.0.1:4200/api/events');
    expect(net.connectionCalls()).toBe(2);

    const third = controlledStream();
    net.answer(third.response);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(net.requests).toHaveLength(4);
    expect(net.requests[3].headers.authorization).toBe('Bearer new');
    expect(onChange).not.toHaveBeenCalled();
    stop.abort();
    await running;
  });

  it('keeps the record when the stream ends normally', async () => {
    const { net, client, stop, onChange } = setup();
    const stream = controlledStream();
    net.answer(stream.response);
    const running = client.followEngineEvents(onChange, stop.signal);
    await vi.advanceTimersByTimeAsync(0);
    stream.end();
    await vi.advanceTimersByTimeAsync(0);
    expect(client.connection()).toEqual({ port: 4100, token: 'secret' });
    net.answer(controlledStream().response);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(net.requests).toHaveLength(2);
    expect(net.connectionCalls()).toBe(1);
    stop.abort();
    await running;
  });
});
