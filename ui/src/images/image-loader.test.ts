import { describe, expect, it } from 'vitest';
import { ApiError } from '../engine/api-error';
import { createImageLoader, imageCost, waitOrAbort } from './image-loader';

/** A PNG header (signature and IHDR) for the given size, padded to `length` bytes. */
function pngHeader(width: number, height: number, length = 33): Uint8Array {
  const bytes = new Uint8Array(length);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  const view = new DataView(bytes.buffer);
  view.setUint32(16, width);
  view.setUint32(20, height);
  return bytes;
}

function setup(answers: Array<Uint8Array | Error>, { decodeFails = false } = {}) {
  const queue = [...answers];
  const requests: string[] = [];
  const waits: number[] = [];
  const created: string[] = [];
  const revoked: string[] = [];
  const loader = createImageLoader({
    async get(path) {
      requests.push(path);
      const answer = queue.shift()!;
      if (answer instanceof Error) throw answer;
      return new Response(answer as BodyInit);
    },
    createObjectURL() {
      const url = `blob:${created.length + 1}`;
      created.push(url);
      return url;
    },
    revokeObjectURL: (url) => revoked.push(url),
    decode: async () => {
      if (decodeFails) throw new Error('The source image cannot be decoded.');
    },
    wait: async (ms, signal) => {
      waits.push(ms);
      if (signal.aborted) throw signal.reason;
    },
  });
  return { loader, requests, waits, created, revoked };
}

const busy = (retryAfter: number) => new ApiError('The engine is busy.', 429, retryAfter);

describe('capture image loader', () => {
  it.each([
    ['a 4 000 × 8 000 PNG of 2 MB', pngHeader(4_000, 8_000, 2_000_000), 128_000_000],
    ['a body larger than its decoded size', pngHeader(1, 1, 500), 500],
    ['a body shorter than a PNG header', new Uint8Array(23), 23],
    ['an empty body', new Uint8Array(0), 0],
  ])('costs %s', (_name, bytes, cost) => {
    expect(imageCost(bytes)).toBe(cost);
  });

  it('fetches /captures/{key}, decodes and reports the cost', async () => {
    const { loader, requests, created, revoked } = setup([pngHeader(390, 844)]);
    const image = await loader('c1/thumbnail?width=300', new AbortController().signal);
    expect(requests).toEqual(['/captures/c1/thumbnail?width=300']);
    expect(image).toEqual({ url: created[0], cost: 390 * 844 * 4 });
    expect(revoked).toEqual([]);
  });

  it('waits Retry-After after a 429 and asks once more', async () => {
    const { loader, requests, waits } = setup([busy(2), pngHeader(10, 10)]);
    await loader('c1/image', new AbortController().signal);
    expect(waits).toEqual([2_000]);
    expect(requests).toEqual(['/captures/c1/image', '/captures/c1/image']);
  });

  it.each([
    ['a second 429', [busy(2), busy(1)], 'The engine is busy.'],
    ['another engine error', [new ApiError('Capture not found', 404, 1)], 'Capture not found'],
  ])('fails on %s without further attempts', async (_name, answers, message) => {
    const { loader, requests } = setup(answers as Error[]);
    await expect(loader('c1/image', new AbortController().signal)).rejects.toThrow(message);
    expect(requests).toHaveLength(answers.length);
  });

  it('ends the 429 wait with the abort reason', async () => {
    const controller = new AbortController();
    controller.abort(new DOMException('Image no longer visible', 'AbortError'));
    const { loader, requests } = setup([busy(3)]);
    await expect(loader('c1/image', controller.signal)).rejects.toThrow('Image no longer visible');
    expect(requests).toHaveLength(1);
  });

  it('revokes the address when decoding fails or the load was abandoned meanwhile', async () => {
    const failing = setup([pngHeader(10, 10)], { decodeFails: true });
    await expect(failing.loader('c1/image', new AbortController().signal)).rejects.toThrow(
      'cannot be decoded',
    );
    expect(failing.revoked).toEqual(failing.created);

    const controller = new AbortController();
    const abandoned = setup([pngHeader(10, 10)]);
    const load = abandoned.loader('c1/image', controller.signal);
    controller.abort(new DOMException('Image no longer visible', 'AbortError'));
    await expect(load).rejects.toThrow('Image no longer visible');
    expect(abandoned.revoked).toEqual(abandoned.created);
  });

  it('waits for real and stops waiting on abort', async () => {
    const started = Date.now();
    await waitOrAbort(20, new AbortController().signal);
    expect(Date.now() - started).toBeGreaterThanOrEqual(15);
    const controller = new AbortController();
    const waiting = waitOrAbort(10_000, controller.signal);
    controller.abort(new Error('stopped'));
    await expect(waiting).rejects.toThrow('stopped');
  });
});
