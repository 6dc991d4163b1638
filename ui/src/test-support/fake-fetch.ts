import { vi } from 'vitest';

export interface RecordedRequest {
  url: string;
  init: RequestInit;
  headers: Record<string, string>;
}

type Responder = (request: RecordedRequest) => Response | Promise<Response>;

/**
 * A fetch double: answers "/__orvel_connection" with the given record and every engine URL
 * through the queued responders, recording each request.
 */
export function fakeFetch(connection = { port: 4100, token: 'secret' }) {
  const requests: RecordedRequest[] = [];
  const queue: Responder[] = [];
  let connectionStatus = 200;
  const fetchFn = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = String(input);
    const headers = Object.fromEntries(new Headers(init.headers).entries());
    const request = { url, init, headers };
    if (url === '/__orvel_connection') {
      return new Response(JSON.stringify(connection), { status: connectionStatus });
    }
    requests.push(request);
    const next = queue.shift();
    if (!next) throw new TypeError(`unexpected request ${url}`);
    return next(request);
  });
  return {
    fetch: fetchFn as unknown as typeof fetch,
    requests,
    connectionCalls: () =>
      fetchFn.mock.calls.filter(([u]) => String(u) === '/__orvel_connection').length,
    answer(...responders: Responder[]) {
      queue.push(...responders);
    },
    setConnection(next: { port: number; token: string }, status = 200) {
      connection = next;
      connectionStatus = status;
    },
  };
}

export function json(body: unknown, init: ResponseInit = {}): Response {
  return new Response(JSON.stringify(body), init);
}
