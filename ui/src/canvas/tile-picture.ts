/*
 * A sheet tile is shown as a picture of its drawing, not as the drawing surface itself. The
 * browser hands every shown surface to its compositor again on the page's own thread at each
 * frame of a move, and the first move after a surface is drawn stalls for several frames; a
 * picture is rastered away from the page's thread and costs a move nothing.
 */
import type { EncodeAnswer, EncodeRequest } from './tile-picture-worker';

/** A tile drawn again and again (its thumbnails arriving) is pictured at most this often. */
export const TILE_PICTURE_MS = 250;

export interface PictureTools {
  /** The surface as an image file, or null when it cannot be written. */
  encode(surface: HTMLCanvasElement): Promise<Blob | null>;
  createUrl(blob: Blob): string;
  revokeUrl(url: string): void;
  /** Resolves once the picture at this address is decoded. */
  decode(url: string): Promise<void>;
  now(): number;
}

/**
 * A PNG written from a copy on an offscreen surface: an element's own PNG waits for the page
 * thread's idle time, which a large map opening does not leave, and a lossless WebP took several
 * times longer to write, on threads that the thumbnails' decoding shares. Without offscreen
 * surfaces the element writes a WebP, which at least does not wait for idle time.
 */
function encodeHere(surface: HTMLCanvasElement): Promise<Blob | null> {
  if (typeof OffscreenCanvas === 'undefined') {
    return new Promise((resolve) => surface.toBlob(resolve, 'image/webp', 1));
  }
  const copy = new OffscreenCanvas(surface.width, surface.height);
  const context = copy.getContext('2d');
  if (!context) return Promise.resolve(null);
  context.drawImage(surface, 0, 0);
  return copy.convertToBlob({ type: 'image/png' });
}

/**
 * The offscreen PNG too waits for the page thread's idle time in Chromium, so the copy goes to a
 * worker that writes it; where a worker cannot (no offscreen surfaces there, or none at all) the
 * page writes it itself.
 */
function createWorkerEncoder() {
  let worker: Worker | null = null;
  let failed = typeof Worker === 'undefined' || typeof createImageBitmap === 'undefined';
  let nextId = 1;
  const waiting = new Map<number, (blob: Blob | null) => void>();

  function start(): Worker | null {
    if (failed) return null;
    if (worker) return worker;
    try {
      worker = new Worker(new URL('./tile-picture-worker.ts', import.meta.url), {
        type: 'module',
      });
    } catch {
      failed = true;
      return null;
    }
    worker.onmessage = ({ data }: MessageEvent<EncodeAnswer>) => {
      waiting.get(data.id)?.(data.blob);
      waiting.delete(data.id);
    };
    worker.onerror = () => {
      failed = true;
      worker?.terminate();
      worker = null;
      for (const resolve of waiting.values()) resolve(null);
      waiting.clear();
    };
    return worker;
  }

  return async function encode(surface: HTMLCanvasElement): Promise<Blob | null> {
    const encoder = start();
    if (!encoder) return encodeHere(surface);
    const bitmap = await createImageBitmap(surface);
    const id = nextId++;
    const blob = await new Promise<Blob | null>((resolve) => {
      waiting.set(id, resolve);
      encoder.postMessage({ id, bitmap } satisfies EncodeRequest, [bitmap]);
    });
    // A worker that cannot write one leaves it to the page.
    return blob ?? encodeHere(surface);
  };
}

const browserTools: PictureTools = {
  encode: createWorkerEncoder(),
  createUrl: (blob) => URL.createObjectURL(blob),
  revokeUrl: (url) => URL.revokeObjectURL(url),
  decode: (url) => {
    const image = new Image();
    image.src = url;
    return image.decode();
  },
  now: () => performance.now(),
};

export interface TilePicture {
  /** Notes that the surface was drawn again. */
  drawn(): void;
  stop(): void;
}

/** The surface's data attributes as they stood when it was pictured. */
export type PictureMarks = Readonly<Record<string, string | undefined>>;

/**
 * Pictures the surface after it is drawn and hands each decoded picture's address to `show`,
 * with the surface's marks as they stood when it was pictured.
 * One picture is made at a time: a drawing while one is on its way is pictured once that one is
 * shown, so that a tile drawn again and again still shows each picture it paid for, and the
 * first one soon. The first drawing with all its thumbnails (its `thumbnails` mark equal to its
 * `shapes` mark) is the one to show and waits for no interval. Every address but the shown one
 * is revoked; the shown one is revoked when the next replaces it or on stop.
 */
export function createTilePicture(
  surface: HTMLCanvasElement,
  show: (url: string, marks: PictureMarks) => void,
  tools: PictureTools = browserTools,
): TilePicture {
  let shown: string | null = null;
  let stopped = false;
  let busy = false;
  let again = false;
  const complete = () => surface.dataset.thumbnails === surface.dataset.shapes;
  /** Whether the last picture taken had all its thumbnails. */
  let wasComplete = false;

  async function make(marks: PictureMarks) {
    const blob = await tools.encode(surface);
    if (!blob || stopped) return;
    const url = tools.createUrl(blob);
    try {
      await tools.decode(url);
    } catch {
      tools.revokeUrl(url);
      return;
    }
    if (stopped) {
      tools.revokeUrl(url);
      return;
    }
    show(url, marks);
    if (shown !== null) tools.revokeUrl(shown);
    shown = url;
  }

  function picture() {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    wasComplete = complete();
    make({ ...surface.dataset })
      .catch(() => {})
      .finally(() => {
        busy = false;
        if (again && !stopped) {
          again = false;
          next();
        }
      });
  }
  let last = Number.NEGATIVE_INFINITY;
  let timer: ReturnType<typeof setTimeout> | undefined;
  function fire() {
    clearTimeout(timer);
    timer = undefined;
    last = tools.now();
    picture();
  }
  function next() {
    // Once complete, later drawings (a card dragged far out) keep to the interval again.
    const urgent = complete() && !wasComplete;
    const wait = urgent ? 0 : last + TILE_PICTURE_MS - tools.now();
    if (wait <= 0) fire();
    else timer ??= setTimeout(fire, wait);
  }

  return {
    drawn: next,
    stop() {
      stopped = true;
      clearTimeout(timer);
      if (shown !== null) tools.revokeUrl(shown);
      shown = null;
    },
  };
}
