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
  let cards = new Map<string, MinimapShape>();
  let colours: Colours | null = null;
  let frame: number | undefined;
  let stopped = false;
  /** Cards whose thumbnail arrived since the last drawing; null when all must be drawn again. */
  let arrived: Set<string> | null = null;
  /** The cards drawn with their thumbnail. */
  const drawn = new Set<string>();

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

  function drawCard(target: CanvasRenderingContext2D, shape: MinimapShape, colours: Colours) {
    const { id, x, y, width, height } = shape;
    target.fillStyle = shape.selected ? colours.selected : colours.card;
    target.fillRect(x, y, width, height);
    const image = thumbnails.get(id)?.image;
    if (image) {
      target.drawImage(image, x, y, width, height);
      drawn.add(id);
    } else drawn.delete(id);
  }

  function draw() {
    frame = undefined;
    const only = arrived;
    arrived = new Set();
    if (!context || !scene) return;
    colours ??= readColours();
    const { bounds, scale, shapes } = scene;
    const ratio = Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
    const k = scale * ratio;
    // Cards do not overlap, so an arrival is drawn over its own card alone.
    if (only) {
      context.setTransform(k, 0, 0, k, -bounds.x * k, -bounds.y * k);
      for (const id of only) {
        const shape = cards.get(id);
        if (shape) drawCard(context, shape, colours);
      }
      canvas.dataset.thumbnails = String(drawn.size);
      return;
    }
    const width = Math.max(1, Math.round(bounds.width * k));
    const height = Math.max(1, Math.round(bounds.height * k));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.clearRect(0, 0, width, height);
    context.setTransform(k, 0, 0, k, -bounds.x * k, -bounds.y * k);
    drawn.clear();
    for (const shape of shapes) {
      if (shape.kind === 'card') {
        drawCard(context, shape, colours);
        continue;
      }
      const { x, y, width: w, height: h } = shape;
      context.fillStyle = colours.hull;
      context.fillRect(x, y, w, h);
      context.strokeStyle = colours.line;
      context.lineWidth = 1 / scale;
      context.strokeRect(x, y, w, h);
    }
    canvas.dataset.thumbnails = String(drawn.size);
  }

  // Cards let go of their thumbnails as the minimap goes away, after the painter has stopped.
  function request() {
    if (!stopped) frame ??= frames.request(draw);
  }
  function redrawAll() {
    arrived = null;
    request();
  }

  return {
    show(next: MinimapScene) {
      scene = next;
      cards = new Map(next.shapes.map((shape) => [shape.id, shape]));
      redrawAll();
    },
    /** The card's thumbnail address, or null while it has none. */
    thumbnail(id: string, url: string | null) {
      const current = thumbnails.get(id);
      if ((current?.url ?? null) === url) return;
      if (url === null) {
        thumbnails.delete(id);
        redrawAll();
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
          arrived?.add(id);
          request();
        },
        () => {},
      );
    },
    themeChanged() {
      colours = null;
      redrawAll();
    },
    stop() {
      stopped = true;
      if (frame !== undefined) frames.cancel(frame);
      frame = undefined;
      thumbnails.clear();
    },
  };
}

export type MinimapPainter = ReturnType<typeof createMinimapPainter>;
