import { ApiError } from '../engine/api-error';
import type { ImageLoad } from './image-cache';

export interface ImageLoaderDeps {
  /** GET of an engine path with an abort signal: a 2xx response, or an `ApiError`. */
  get(path: string, signal: AbortSignal): Promise<Response>;
  createObjectURL(body: Blob): string;
  revokeObjectURL(url: string): void;
  /** Resolves once the image behind the address has decoded. */
  decode(url: string): Promise<void>;
  /** Waits, failing with the signal's reason when it fires first. */
  wait(ms: number, signal: AbortSignal): Promise<void>;
}

/**
 * Decoded size from the PNG header (width × height × 4 at offsets 16 and 20), never less than
 * the body itself; a body too short for a header counts with its own size.
 */
export function imageCost(bytes: Uint8Array): number {
  if (bytes.length < 24) return bytes.length;
  const view = new DataView(bytes.buffer, bytes.byteOffset, 24);
  const decoded = view.getUint32(16) * view.getUint32(20) * 4;
  return Math.max(decoded, bytes.length);
}

export function waitOrAbort(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal.aborted) return reject(signal.reason);
    const onAbort = () => {
      clearTimeout(timer);
      reject(signal.reason);
    };
    const timer = setTimeout(() => {
      signal.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    signal.addEventListener('abort', onAbort, { once: true });
  });
}

/** Loads `/captures/{key}` from the engine, retrying once after a 429, and decodes it. */
export function createImageLoader(deps: ImageLoaderDeps): ImageLoad {
  async function fetchBody(path: string, signal: AbortSignal): Promise<ArrayBuffer> {
    try {
      return await (await deps.get(path, signal)).arrayBuffer();
    } catch (failure) {
      if (!(failure instanceof ApiError) || failure.status !== 429) throw failure;
      await deps.wait(failure.retryAfter * 1000, signal);
      return await (await deps.get(path, signal)).arrayBuffer();
    }
  }

  return async (key, signal) => {
    const body = await fetchBody(`/captures/${key}`, signal);
    const cost = imageCost(new Uint8Array(body));
    const url = deps.createObjectURL(new Blob([body], { type: 'image/png' }));
    try {
      await deps.decode(url);
      if (signal.aborted) throw signal.reason;
      return { url, cost };
    } catch (failure) {
      deps.revokeObjectURL(url);
      throw failure;
    }
  };
}
