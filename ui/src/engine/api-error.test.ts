import { describe, expect, it } from 'vitest';
import { ApiError, apiErrorFrom, retryAfterSeconds } from './api-error';

describe('retryAfterSeconds', () => {
  it.each([
    [null, 1],
    ['', 1],
    ['0', 1],
    ['abc', 1],
    ['Wed, 21 Oct 2015 07:28:00 GMT', 1],
    ['2', 2],
    ['2.5', 2.5],
    ['0.5', 1],
    ['10', 3],
    ['-4', 1],
  ])('maps %j to %d', (header, seconds) => {
    expect(retryAfterSeconds(header)).toBe(seconds);
  });
});

describe('apiErrorFrom', () => {
  it('carries the engine message, status and retry delay, and prints as ApiError', async () => {
    const error = await apiErrorFrom(
      new Response(JSON.stringify({ error: 'Too many captures.' }), {
        status: 429,
        headers: { 'Retry-After': '2.5' },
      }),
    );
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: 'Too many captures.', status: 429, retryAfter: 2.5 });
    expect(String(error)).toBe('ApiError: Too many captures.');
  });

  it.each([{}, { error: '' }, { error: 42 }, null])(
    'falls back to the generic message for %j',
    async (body) => {
      const error = await apiErrorFrom(new Response(JSON.stringify(body), { status: 500 }));
      expect(error.message).toBe('The request failed. Try again.');
      expect(error.retryAfter).toBe(1);
    },
  );

  it('passes on the parse failure of a body that is not JSON', async () => {
    await expect(apiErrorFrom(new Response('<html>', { status: 502 }))).rejects.toBeInstanceOf(
      SyntaxError,
    );
  });
});
