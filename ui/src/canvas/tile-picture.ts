/*
 * A sheet tile is shown as a picture of its drawing, not as the drawing surface itself. The
 * browser hands every shown surface to its compositor again on the page's own thread at each
 * frame of a move, and the first move after a surface is drawn stalls for several frames; a
 * picture is rastered away from the page's thread and costs a move nothing.
 */
import { createThrottle } from '../lib/throttle';

/** A tile drawn again and again (its thumbnails arriving) is pictured at most this often. */
export const TILE_PICTURE_MS = 250;
/**
 * Chromium encodes a PNG picture in the page thread's idle time, which a large map opening does
 * not leave (pictures came a second or two late), and a WebP one on a thread of its own. A web
 * view that cannot write WebP writes PNG instead.
 */
const PICTURE_TYPE = 'image/webp';
const LOSSLESS = 1;

export interface PictureTools {
  createUrl(blob: Blob): string;
  revokeUrl(url: string): void;
  /** Resolves once the picture at this address is decoded. */
  decode(url: string): Promise<void>;
  now(): number;
}

const browserTools: PictureTools = {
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
 * A later drawing wins over an earlier one still on its way, and every address but the shown
 * one is revoked; the shown one is revoked when the next replaces it or on stop.
 */
export function createTilePicture(
  surface: HTMLCanvasElement,
  show: (url: string, marks: PictureMarks) => void,
  tools: PictureTools = browserTools,
): TilePicture {
  let latest = 0;
  let shown: string | null = null;
  let stopped = false;

  function picture() {
    const ticket = ++latest;
    const current = () => !stopped && ticket === latest;
    const marks = { ...surface.dataset };
    surface.toBlob(
      (blob) => {
        if (!blob || !current()) return;
        const url = tools.createUrl(blob);
        tools.decode(url).then(
          () => {
            if (!current()) {
              tools.revokeUrl(url);
              return;
            }
            show(url, marks);
            if (shown !== null) tools.revokeUrl(shown);
            shown = url;
          },
          () => tools.revokeUrl(url),
        );
      },
      PICTURE_TYPE,
      LOSSLESS,
    );
  }
  const pictures = createThrottle(picture, TILE_PICTURE_MS, tools.now);

  return {
    drawn: () => pictures.request(),
    stop() {
      stopped = true;
      pictures.cancel();
      if (shown !== null) tools.revokeUrl(shown);
      shown = null;
    },
  };
}
