import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeFetch, json } from '../test-support/fake-fetch';
import { createEngineClient, deadlineFor } from './client';
import type { DesktopBridge } from './desktop';
import { imageKey } from '../images/image-slot';

function browserClient() {
  const net = fakeFetch();
  const client = createEngineClient({ fetch: net.fetch, desktop: () => undefined });
  return { net, client };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('loadConnection', () => {
  it('asks the desktop shell through its connection command and passes its failure on', async () => {
    const net = fakeFetch();
    const invoke = vi.fn(async () => ({ pid: 7, port: 5123, token: 'desk' }));
    const desktop: DesktopBridge = { invoke, listen: () => () => {} };
    const client = createEngineClient({ fetch: net.fetch, desktop: () => desktop });
    await client.loadConnection();
    expect(invoke).toHaveBeenCalledWith('connection');
    expect(client.connection()).toEqual({ port: 5123, token: 'desk' });
    expect(net.connectionCalls()).toBe(0);

    const failure = new Error('engine is not ready');
    invoke.mockRejectedValueOnce(failure);
    await expect(client.loadConnection()).rejects.toBe(failure);
  });

  it('reports a missing engine in a plain browser', async () => {
    const { net, client } = browserClient();
    net.setConnection({ port: 1, token: 'x' }, 503);
    await expect(client.engineJson('/workspace')).rejects.toThrow(
      'The local engine is not running. Start it, then retry.',
    );
  });
});

describe('engineFetch', () => {
  // Ids come from the engine and from imported files: whatever they hold, a request names
  // that capture's image; only the dot segments, which the browser would resolve, are refused.
  it.each([
    ['../../workspace', true],
    ['x/../../../projects?all=1#', true],
    ['a?b', true],
    ['a#b', true],
    ['%2e%2e', true],
    ['c 1', true],
    ['..', false],
    ['.', false],
  ])('keeps the image request for the capture id %j under that capture', async (id, sent) => {
    const { net, client } = browserClient();
    net.answer(() => new Response('png'));
    const request = client.engineFetch(`/captures/${imageKey(id).key}`);
    if (!sent) {
      await expect(request).rejects.toThrow(/^The engine path ".*" is not valid\.$/);
      expect(net.requests).toHaveLength(0);
      return;
    }
    await request;
    const url = new URL(net.requests[0].url);
    expect(url.pathname).toMatch(/^\/api\/captures\/[^/]+\/image$/);
    expect(url.search + url.hash).toBe('');
    expect(decodeURIComponent(url.pathname.split('/')[3])).toBe(id);
  });

  it('sends the token, JSON content type and default methods', async () => {
    const { net, client } = browserClient();
    net.answer(
      () => json({ ok: true }),
      () => json({ id: 'c1' }),
    );
    await client.engineJson('/workspace?projectId=a%20b');
    await client.engineJson('/comments', { body: 'Hi' });
    const [get, post] = net.requests;
    expect(get.url).toBe('http://127.0.0.1:4100/api/workspace?projectId=a%20b');
    expect(get.init.method).toBe('GET');
    expect(get.headers).toEqual({
      authorization: 'Bearer secret',
      'content-type': 'application/json',
    });
    expect(post.init.method).toBe('POST');
    expect(post.init.body).toBe('{"body":"Hi"}');
    expect(net.connectionCalls()).toBe(1);
  });

  it('sends byte arrays and files raw, without a content type', async () => {
    const { net, client } = browserClient();
    net.answer(
      () => json({}),
      () => json({}),
    );
    const bytes = new Uint8Array([1, 2, 3]);
    const file = new File(['zip'], 'a.dadero');
    await client.engineFetch('/import', bytes);
    await client.engineFetch('/import', file, 'PUT');
    expect(net.requests[0].init.body).toBe(bytes);
    expect(net.requests[1].init.body).toBe(file);
    expect(net.requests[1].init.method).toBe('PUT');
    for (const request of net.requests) expect(request.headers['content-type']).toBeUndefined();
  });

  it.each([
    ['/import', 300_000],
    ['/import-file', 300_000],
    ['/export?projectId=p1', 300_000],
    ['/export-file', 300_000],
    ['/importer-anything', 300_000],
    ['/workspace', 30_000],
    ['/projects/import', 30_000],
  ])('gives %s a deadline of %d ms', (path, ms) => {
    expect(deadlineFor(path)).toBe(ms);
  });

  it('ends at the caller abort as well as at the deadline', async () => {
    const { net, client } = browserClient();
    net.answer(
      ({ init }) =>
        new Promise((_, reject) =>
          init.signal?.addEventListener('abort', () => reject(init.signal?.reason)),
        ),
    );
    const controller = new AbortController();
    const pending = client.engineFetch(
      '/captures/c1/image',
      undefined,
      undefined,
      controller.signal,
    );
    await vi.waitFor(() => expect(net.requests).toHaveLength(1));
    controller.abort(new DOMException('gone', 'AbortError'));
    await expect(pending).rejects.toMatchObject({ name: 'AbortError' });
  });

  it('turns a non-2xx answer into an ApiError with the engine message', async () => {
    const { net, client } = browserClient();
    net.answer(() => json({ error: 'Project not found.' }, { status: 404 }));
    await expect(client.engineJson('/projects/x')).rejects.toMatchObject({
      name: 'ApiError',
      message: 'Project not found.',
      status: 404,
      retryAfter: 1,
    });
  });
});

describe('engineGetCached', () => {
  const withEtag = (body: unknown, etag: string) => () => json(body, { headers: { ETag: etag } });
  const notModified = () => new Response(null, { status: 304 });

  it('returns the very cached object on 304 and sends If-None-Match', async () => {
    const { net, client } = browserClient();
    net.answer(withEtag({ revision: 1 }, '"r1"'), notModified);
    const first = await client.engineGetCached('/workspace');
    const second = await client.engineGetCached('/workspace');
    expect(second).toBe(first);
    expect(net.requests[0].headers['if-none-match']).toBeUndefined();
    expect(net.requests[1].headers).toEqual({
      authorization: 'Bearer secret',
      'if-none-match': '"r1"',
    });
  });

  it('fails a 304 for an uncached path and drops the entry of a failed path', async () => {
    const { net, client } = browserClient();
    net.answer(notModified);
    await expect(client.engineGetCached('/workspace')).rejects.toThrow(
      'The workspace could not refresh. Try again.',
    );
    net.answer(withEtag({ a: 1 }, '"a"'), () => json({ error: 'boom' }, { status: 500 }));
    await client.engineGetCached('/workspace');
    await expect(client.engineGetCached('/workspace')).rejects.toThrow(
      'The workspace could not refresh. Try again.',
    );
    expect(client.cache.paths()).toEqual([]);
  });

  it('caches an answer without ETag and then asks without If-None-Match', async () => {
    const { net, client } = browserClient();
    net.answer(
      () => json({ n: 1 }),
      () => json({ n: 2 }),
    );
    await client.engineGetCached('/workspace');
    expect(client.cache.paths()).toEqual(['/workspace']);
    expect(await client.engineGetCached('/workspace')).toEqual({ n: 2 });
    expect(net.requests[1].headers['if-none-match']).toBeUndefined();
  });

  it('empties a full cache before storing, even for a path it holds', async () => {
    const { net, client } = browserClient();
    const paths = Array.from({ length: 8 }, (_, i) => `/workspace?projectId=p${i}`);
    for (const path of paths) {
      net.answer(withEtag({ path }, `"${path}"`));
      await client.engineGetCached(path);
    }
    expect(client.cache.paths()).toEqual(paths);
    net.answer(withEtag({}, '"9"'));
    await client.engineGetCached('/workspace?projectId=p9');
    expect(client.cache.paths()).toEqual(['/workspace?projectId=p9']);

    for (const path of paths.slice(1)) {
      net.answer(withEtag({ path }, `"${path}"`));
      await client.engineGetCached(path);
    }
    net.answer(withEtag({ fresh: true }, '"fresh"'));
    await client.engineGetCached(paths[3]);
    expect(client.cache.paths()).toEqual([paths[3]]);
  });
});
