import { apiErrorFrom } from './api-error';
import { loadConnectionRecord, type ConnectionRecord } from './connection';
import type { DesktopBridge } from './desktop';
import { EtagCache } from './etag-cache';
import { EventBlockReader } from './event-blocks';

export const WORKSPACE_REFRESH_FAILED = 'The workspace could not refresh. Try again.';

const DEADLINE_MS = 30_000;
const TRANSFER_DEADLINE_MS = 300_000;
const CHANGE_WINDOW_MS = 100;
const RECONNECT_DELAY_MS = 2_000;

export interface EngineClientDeps {
  fetch: typeof fetch;
  desktop: () => DesktopBridge | undefined;
}

export interface EngineClient {
  loadConnection(): Promise<void>;
  engineFetch(
    path: string,
    body?: unknown,
    method?: string,
    signal?: AbortSignal,
  ): Promise<Response>;
  engineJson<T = unknown>(path: string, body?: unknown, method?: string): Promise<T>;
  engineGetCached(path: string): Promise<unknown>;
  followEngineEvents(onChange: () => void, stop: AbortSignal): Promise<void>;
  /** The record currently held, for diagnostics and tests. */
  connection(): ConnectionRecord | null;
  readonly cache: EtagCache;
}

/** Import and export move whole project files, so only they get the long deadline. */
export function deadlineFor(path: string): number {
  return path.startsWith('/import') || path.startsWith('/export')
    ? TRANSFER_DEADLINE_MS
    : DEADLINE_MS;
}

function isRawBody(body: unknown): body is Blob | ArrayBuffer | ArrayBufferView {
  return body instanceof Blob || body instanceof ArrayBuffer || ArrayBuffer.isView(body);
}

function waitUnlessStopped(ms: number, stop: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (stop.aborted) return resolve();
    const done = () => {
      clearTimeout(timer);
      stop.removeEventListener('abort', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    stop.addEventListener('abort', done);
  });
}

export function createEngineClient(deps: EngineClientDeps): EngineClient {
  let record: ConnectionRecord | null = null;
  const cache = new EtagCache(8);

  // Returns the loaded record itself: the stream loop may forget the slot at any await.
  async function connect(): Promise<ConnectionRecord> {
    const loaded = await loadConnectionRecord(deps.fetch, deps.desktop());
    record = loaded;
    return loaded;
  }

  function ensureConnection(): Promise<ConnectionRecord> {
    return record ? Promise.resolve(record) : connect();
  }

  // The browser resolves "." and ".." segments (encoded ones too) before sending, which no
  // encoding can prevent: a path that resolution would change is refused instead of sent.
  function urlFor(connection: ConnectionRecord, path: string): string {
    const url = `http://127.0.0.1:${connection.port}/api${path}`;
    const resolved = new URL(url);
    if (resolved.href !== url)
      throw new Error(`The engine path ${JSON.stringify(path)} is not valid.`);
    return url;
  }

  async function engineFetch(
    path: string,
    body?: unknown,
    method?: string,
    signal?: AbortSignal,
  ): Promise<Response> {
    const connection = await ensureConnection();
    const headers: Record<string, string> = { Authorization: `Bearer ${connection.token}` };
    let payload: BodyInit | undefined;
    if (body !== undefined && isRawBody(body)) {
      payload = body as BodyInit;
    } else {
      headers['Content-Type'] = 'application/json';
      if (body !== undefined) payload = JSON.stringify(body);
    }
    const deadline = AbortSignal.timeout(deadlineFor(path));
    const response = await deps.fetch(urlFor(connection, path), {
      method: method ?? (body === undefined ? 'GET' : 'POST'),
      headers,
      body: payload,
      cache: 'no-store',
      signal: signal ? AbortSignal.any([deadline, signal]) : deadline,
    });
    if (!response.ok) throw await apiErrorFrom(response);
    return response;
  }

  async function engineJson<T>(path: string, body?: unknown, method?: string): Promise<T> {
    const response = await engineFetch(path, body, method);
    return (await response.json()) as T;
  }

  async function engineGetCached(path: string): Promise<unknown> {
    try {
      const connection = await ensureConnection();
      const cached = cache.get(path);
      const headers: Record<string, string> = { Authorization: `Bearer ${connection.token}` };
      if (cached?.etag) headers['If-None-Match'] = cached.etag;
      // `no-store` keeps the browser's own HTTP cache out of the way, so a 304 reaches us.
      const response = await deps.fetch(urlFor(connection, path), {
        headers,
        cache: 'no-store',
        signal: AbortSignal.timeout(DEADLINE_MS),
      });
      if (response.status === 304 && cached) return cached.data;
      if (!response.ok) throw new Error(WORKSPACE_REFRESH_FAILED);
      const data: unknown = await response.json();
      cache.store(path, { etag: response.headers.get('ETag'), data });
      return data;
    } catch (error) {
      cache.delete(path);
      throw error;
    }
  }

  async function readStream(onEvent: () => void, stop: AbortSignal): Promise<void> {
    let connection = record;
    if (!connection) {
      cache.clear();
      connection = await connect();
    }
    const response = await deps.fetch(urlFor(connection, '/events'), {
      headers: { Authorization: `Bearer ${connection.token}` },
      cache: 'no-store',
      signal: stop,
    });
    if (!response.ok || !response.body) throw new Error('Disconnected');
    const reader = response.body.getReader();
    const decoder = new TextDecoder();
    const blocks = new EventBlockReader();
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        const events = blocks.push(decoder.decode(value, { stream: true }));
        if (events > 0) onEvent();
      }
    } finally {
      reader.releaseLock();
    }
  }

  async function followEngineEvents(onChange: () => void, stop: AbortSignal): Promise<void> {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const onEvent = () => {
      if (timer !== null) return;
      timer = setTimeout(() => {
        timer = null;
        if (!stop.aborted) onChange();
      }, CHANGE_WINDOW_MS);
    };
    try {
      while (!stop.aborted) {
        try {
          await readStream(onEvent, stop);
        } catch {
          // The stream only signals changes: a failure is silent, and the next attempt
          // starts from a fresh connection record in case the engine restarted elsewhere.
          record = null;
          cache.clear();
        }
        await waitUnlessStopped(RECONNECT_DELAY_MS, stop);
      }
    } finally {
      if (timer !== null) clearTimeout(timer);
    }
  }

  return {
    loadConnection: async () => {
      await connect();
    },
    engineFetch,
    engineJson,
    engineGetCached,
    followEngineEvents,
    connection: () => record,
    cache,
  };
}
