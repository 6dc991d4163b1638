/*
 * How the minimap draws its regions and cards. On one surface its thumbnails are drawn once: as
 * page elements, a map of a thousand cards would push the main view's images out of the
 * browser's cache of decoded images on every redraw.
 */
import type { SurfaceStyle } from './surface-painter';
import type { SurfaceShape } from './surface-plan';

export interface MinimapShape extends SurfaceShape {
  kind: 'region' | 'card';
  selected: boolean;
}

interface Colours {
  hull: string;
  line: string;
  card: string;
  selected: string;
}

export const minimapStyle: SurfaceStyle<MinimapShape, Colours> = {
  readColours(style) {
    const read = (name: string) => style.getPropertyValue(name).trim();
    return {
      hull: read('--hull'),
      line: read('--line'),
      card: read('--ink3'),
      selected: read('--accent'),
    };
  },
  reach: (scale) => 1 / scale,
  // A large map's thumbnails arrive sheet by sheet while it opens, and each sheet would have the
  // minimap draw every card again; a second apart, the map's own drawing gets the time instead.
  arrivalMs: 1_000,
  sameShape: (a, b) =>
    a.kind === b.kind &&
    a.x === b.x &&
    a.y === b.y &&
    a.width === b.width &&
    a.height === b.height &&
    a.selected === b.selected,
  draw(context, shape, picture, colours, scale) {
    const { x, y, width, height } = shape;
    if (shape.kind === 'region') {
      context.fillStyle = colours.hull;
      context.fillRect(x, y, width, height);
      context.strokeStyle = colours.line;
      context.lineWidth = 1 / scale;
      context.strokeRect(x, y, width, height);
      return false;
    }
    context.fillStyle = shape.selected ? colours.selected : colours.card;
    context.fillRect(x, y, width, height);
    if (!picture) return false;
    const { source } = picture;
    context.drawImage(
      source,
      picture.x,
      picture.y,
      picture.width,
      picture.height,
      x,
      y,
      width,
      height,
    );
    return true;
  },
};
