/*
 * Far out the cards are drawn on one sheet over the card elements, which stay in place for the
 * pointer but draw nothing. Drawn as elements, every card that a pan brings into view would
 * be laid out, painted and layered on that frame, and far out a pan brings dozens a frame; the
 * sheet is drawn when cards change and a pan only shifts it.
 *
 * Marked cards (selected, changed, or being dragged) and cards without a capture draw
 * themselves, so that their outlines and placeholders follow the card styles.
 */
import { CARD_HEIGHT, CARD_WIDTH, boundsOf } from './layout';
import { grow, intersects } from './surface-plan';
import type { CanvasNode, ScreenNode } from './nodes';
import type { SurfaceStyle } from './surface-painter';
import type { SurfaceScene, SurfaceShape } from './surface-plan';
import type { Box } from './view-cover';

/** The largest zoom of the band that shows the sheet: it is never drawn finer than that. */
export const SHEET_TOP_ZOOM = 0.12;
/** Surface pixels the sheet may take, and the longest side a surface may have. */
export const SHEET_MAX_PIXELS = 16_000_000;
const MAX_SIDE = 16_384;
/**
 * The sheet is cut into tiles of at most this many surface pixels a side, and only the tiles
 * near the view are shown: the browser prepares a tile's whole picture each time it appears,
 * which for the whole sheet would stall the frame that enters the band.
 */
export const TILE_PIXELS = 512;
/** How far beyond the view, in screen pixels, tiles are shown ahead of a pan. */
export const TILE_MARGIN = 160;
/** The card frame's corner radius and its ring, in world units (one pixel at 7%). */
const RADIUS = 18;
const RING = 1 / 0.07;
const DIMMED = 0.1;

export interface SheetShape extends SurfaceShape {
  dimmed: boolean;
}

/** Whether the card draws itself far out rather than on the sheet. */
export function drawsItself(node: Pick<ScreenNode, 'data' | 'dragging'>): boolean {
  return node.data.selected || node.data.changed || !node.data.capture || Boolean(node.dragging);
}

/** Surface pixels per world unit for a sheet over these bounds, before the device ratio. */
export function sheetScale(bounds: Box, pixelRatio: number): number {
  const area = bounds.width * bounds.height * pixelRatio * pixelRatio;
  const side = Math.max(bounds.width, bounds.height) * pixelRatio;
  const limits = [SHEET_TOP_ZOOM, Math.sqrt(SHEET_MAX_PIXELS / area), MAX_SIDE / side];
  return Math.min(...limits.filter((limit) => Number.isFinite(limit)));
}

// An unchanged node keeps its shape, so that a selection allocates no shape per card.
const shapes = new WeakMap<ScreenNode, SheetShape>();

function shapeOf(node: ScreenNode): SheetShape {
  let shape = shapes.get(node);
  if (!shape) {
    shape = {
      id: node.id,
      x: node.position.x,
      y: node.position.y,
      width: CARD_WIDTH,
      height: CARD_HEIGHT,
      dimmed: node.data.dimmed,
    };
    shapes.set(node, shape);
  }
  return shape;
}

export function sheetScene(
  nodes: readonly CanvasNode[],
  pixelRatio: number,
): SurfaceScene<SheetShape> {
  const placed: SheetShape[] = [];
  const drawn: SheetShape[] = [];
  for (const node of nodes) {
    if (node.type !== 'screen') continue;
    // Over every card not being dragged, so that selecting one does not move the sheet.
    if (!node.dragging) placed.push(shapeOf(node));
    if (!drawsItself(node)) drawn.push(shapeOf(node));
  }
  const bounds = boundsOf(placed);
  return { bounds, scale: sheetScale(bounds, pixelRatio), shapes: drawn };
}

/** The tiles that cover the sheet's bounds, row by row, all but the last row and column square. */
export interface SheetGrid {
  /** A full tile's side in world units. */
  side: number;
  columns: number;
  tiles: Box[];
}

export function sheetGrid(bounds: Box, scale: number, pixelRatio: number): SheetGrid {
  const side = TILE_PIXELS / (scale * pixelRatio);
  const columns = Math.ceil(bounds.width / side);
  const rows = Math.ceil(bounds.height / side);
  const tiles: Box[] = [];
  for (let row = 0; row < rows; row += 1) {
    for (let column = 0; column < columns; column += 1) {
      const x = bounds.x + column * side;
      const y = bounds.y + row * side;
      const width = Math.min(side, bounds.x + bounds.width - x);
      const height = Math.min(side, bounds.y + bounds.height - y);
      tiles.push({ x, y, width, height });
    }
  }
  return { side, columns, tiles };
}

/**
 * The part of the sheet's scene that each tile draws: the cards whose drawing reaches into it.
 * Each card is placed by its position alone, since the scenes are cut again whenever any card
 * changes, a dragged one on every frame.
 */
export function tileScenes(
  scene: SurfaceScene<SheetShape>,
  { side, columns, tiles }: SheetGrid,
): SurfaceScene<SheetShape>[] {
  const parts = tiles.map((): SheetShape[] => []);
  const rows = tiles.length / columns;
  const cell = (offset: number, count: number) =>
    Math.min(count - 1, Math.max(0, Math.floor(offset / side)));
  for (const shape of scene.shapes) {
    const reach = grow(shape, RING);
    const left = cell(reach.x - scene.bounds.x, columns);
    const right = cell(reach.x + reach.width - scene.bounds.x, columns);
    const top = cell(reach.y - scene.bounds.y, rows);
    const bottom = cell(reach.y + reach.height - scene.bounds.y, rows);
    for (let row = top; row <= bottom; row += 1) {
      for (let column = left; column <= right; column += 1) {
        const index = row * columns + column;
        if (intersects(reach, tiles[index])) parts[index].push(shape);
      }
    }
  }
  return tiles.map((tile, index) => ({ bounds: tile, scale: scene.scale, shapes: parts[index] }));
}

/**
 * Keeps, from one cut of the sheet's scene to the next, the scene object of every tile that
 * draws just as before, so that a change to a few cards redraws only the tiles that hold them.
 */
export function createTileSceneKeeper() {
  let last: SurfaceScene<SheetShape>[] = [];
  return function keep(next: SurfaceScene<SheetShape>[]): SurfaceScene<SheetShape>[] {
    last = next.map((scene, index) => {
      const before = last[index];
      return before && sameTileScene(before, scene) ? before : scene;
    });
    return last;
  };
}

function sameTileScene(a: SurfaceScene<SheetShape>, b: SurfaceScene<SheetShape>): boolean {
  return (
    a.scale === b.scale &&
    a.bounds.x === b.bounds.x &&
    a.bounds.y === b.bounds.y &&
    a.bounds.width === b.bounds.width &&
    a.bounds.height === b.bounds.height &&
    a.shapes.length === b.shapes.length &&
    a.shapes.every(
      (shape, index) =>
        shape.id === b.shapes[index].id && sheetStyle.sameShape(shape, b.shapes[index]),
    )
  );
}

/** The part of an image that fills a box from its top, cropping the sides or the bottom. */
export function coverFromTop(
  image: { width: number; height: number },
  box: { width: number; height: number },
): Box {
  const scale = Math.max(box.width / image.width, box.height / image.height);
  const width = box.width / scale;
  const height = box.height / scale;
  return { x: (image.width - width) / 2, y: 0, width, height };
}

interface Colours {
  field: string;
  frame: string;
}

export const sheetStyle: SurfaceStyle<SheetShape, Colours> = {
  readColours(style) {
    const read = (name: string) => style.getPropertyValue(name).trim();
    return { field: read('--field'), frame: read('--frame') };
  },
  reach: () => RING,
  sameShape: (a, b) => a.x === b.x && a.y === b.y && a.dimmed === b.dimmed,
  draw(context, shape, picture, colours) {
    const { x, y, width, height } = shape;
    context.globalAlpha = shape.dimmed ? DIMMED : 1;
    context.beginPath();
    context.roundRect(x - RING, y - RING, width + 2 * RING, height + 2 * RING, RADIUS + RING);
    context.roundRect(x, y, width, height, RADIUS);
    context.fillStyle = colours.frame;
    context.fill('evenodd');
    context.beginPath();
    context.roundRect(x, y, width, height, RADIUS);
    context.fillStyle = colours.field;
    context.fill();
    if (picture) {
      context.save();
      context.clip();
      const source = coverFromTop(picture, shape);
      context.drawImage(
        picture.source,
        picture.x + source.x,
        picture.y + source.y,
        source.width,
        source.height,
        x,
        y,
        width,
        height,
      );
      context.restore();
    }
    context.globalAlpha = 1;
    return picture !== null;
  },
};
