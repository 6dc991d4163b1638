/*
 * The minimap's cards and regions, drawn on one surface. Drawn as page elements, every card's
 * thumbnail is an image of its own that the browser decodes for each scale it shows it at, and
 * its cache of decoded images holds about a thousand: a map of that many cards would push the
 * main view's images out of it on every redraw. On a surface the thumbnails are drawn once and
 * the browser keeps one picture.
 */
import { displayFrames, type FrameClock } from '../lib/settle';
import type { Box } from './view-cover';

const MAX_PIXEL_RATIO = 2;

export interface MinimapShape {
  id: string;
  kind: 'region' | 'card';
  x: number;
  y: number;
  width: number;
  height: number;
  selected: boolean;
}

export interface MinimapScene {
  /** The world area the surface shows. */
  bounds: Box;
  /** Surface pixels per world unit, before the device pixel ratio. */
  scale: number;
  shapes: MinimapShape[];
}

interface Colours {
  hull: string;
  line: string;
  card: string;
  selected: string;
}

interface Thumbnail {
  url: string;
  image: HTMLImageElement | null;
}

export function createMinimapPainter(
  canvas: HTMLCanvasElement,
  frames: FrameClock = displayFrames,
) {
  const context = canvas.getContext('2d');
  const thumbnails = new Map<string, Thumbnail>();
  let scene: MinimapScene | null = null;
  let colours: Colours | null = null;
  let frame: number | undefined;

  function readColours(): Colours {
    const style = getComputedStyle(canvas);
    const read = (name: string) => style.getPropertyValue(name).trim();
    return {
      hull: read('--hull'),
      line: read('--line'),
      card: read('--ink3'),
      selected: read('--accent'),
    };
  }

  function draw() {
    frame = undefined;
    if (!context || !scene) return;
    colours ??= readColours();
    const { bounds, scale, shapes } = scene;
    const ratio = Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
    const width = Math.max(1, Math.round(bounds.width * scale * ratio));
    const height = Math.max(1, Math.round(bounds.height * scale * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, width, height);
    const k = scale * ratio;
    context.setTransform(k, 0, 0, k, -bounds.x * k, -bounds.y * k);
    let shown = 0;
    for (const shape of shapes) {
      const { x, y, width: w, height: h } = shape;
      if (shape.kind === 'region') {
        context.fillStyle = colours.hull;
        context.fillRect(x, y, w, h);
        context.strokeStyle = colours.line;
        context.lineWidth = 1 / scale;
        context.strokeRect(x, y, w, h);
        continue;
      }
      context.fillStyle = shape.selected ? colours.selected : colours.card;
      context.fillRect(x, y, w, h);
      const image = thumbnails.get(shape.id)?.image;
      if (image) {
        context.drawImage(image, x, y, w, h);
        shown += 1;
      }
    }
    canvas.dataset.thumbnails = String(shown);
  }

  function request() {
    frame ??= frames.request(draw);
  }

  return {
    show(next: MinimapScene) {
      scene = next;
      request();
    },
    /** The card's thumbnail address, or null while it has none. */
    thumbnail(id: string, url: string | null) {
      const current = thumbnails.get(id);
      if ((current?.url ?? null) === url) return;
      if (url === null) {
        thumbnails.delete(id);
        request();
        return;
      }
      // The card keeps its former picture until the new one is ready.
      const entry: Thumbnail = { url, image: current?.image ?? null };
      thumbnails.set(id, entry);
      const image = new Image();
      image.src = url;
      // Decoded before it is drawn, so that drawing never waits on a decode.
      image.decode().then(
        () => {
          if (thumbnails.get(id) !== entry) return;
          entry.image = image;
          request();
        },
        () => {},
      );
    },
    themeChanged() {
      colours = null;
      request();
    },
    stop() {
      if (frame !== undefined) frames.cancel(frame);
      frame = undefined;
      thumbnails.clear();
    },
  };
}

export type MinimapPainter = ReturnType<typeof createMinimapPainter>;
