/*
 * Cards drawn on one surface instead of as page elements. As elements, every card's thumbnail is
 * an image of its own that the browser decodes for each scale it shows it at and lays out,
 * paints and layers on every frame that brings cards into view; on a surface the thumbnails are
 * drawn once and the browser keeps one picture, which a move of the view only shifts.
 */
import { displayFrames } from '../lib/settle';
import { createThrottle } from '../lib/throttle';
import {
  grow,
  intersects,
  MAX_PLACES,
  planRedraw,
  type SurfaceScene,
  type SurfaceShape,
} from './surface-plan';
import type { Picture, ThumbnailHub } from './thumbnail-hub';
import type { Box } from './view-cover';

const MAX_PIXEL_RATIO = 2;

export interface SurfaceStyle<S extends SurfaceShape, C> {
  readColours(style: CSSStyleDeclaration): C;
  /** How far, in world units, a shape's drawing reaches beyond its box. */
  reach(scale: number): number;
  sameShape(a: S, b: S): boolean;
  /**
   * Thumbnails that arrive within this time of the last drawn ones wait and are drawn together;
   * without it each arrival is drawn at the next frame.
   */
  arrivalMs?: number;
  /** Draws one shape in world units; answers whether it drew the card's thumbnail. */
  draw(
    context: CanvasRenderingContext2D,
    shape: S,
    picture: Picture | null,
    colours: C,
    scale: number,
  ): boolean;
}

export interface SurfacePainter<S extends SurfaceShape> {
  show(next: SurfaceScene<S>): void;
  themeChanged(): void;
  stop(): void;
}

export function surfacePixelRatio(): number {
  return Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
}

export function createSurfacePainter<S extends SurfaceShape, C>(
  canvas: HTMLCanvasElement,
  thumbnails: ThumbnailHub,
  style: SurfaceStyle<S, C>,
  onDrawn?: () => void,
): SurfacePainter<S> {
  const context = canvas.getContext('2d');
  let scene: SurfaceScene<S> | null = null;
  let drawnScene: SurfaceScene<S> | null = null;
  let byId = new Map<string, S>();
  let colours: C | null = null;
  let frame: number | undefined;
  let stopped = false;
  /** Places to draw again at the next frame; null when everything must be. */
  let places: Box[] | null = [];
  /** The cards drawn with their thumbnail. */
  const drawn = new Set<string>();

  function drawShape(target: CanvasRenderingContext2D, shape: S, active: C, scale: number) {
    if (style.draw(target, shape, thumbnails.picture(shape.id), active, scale)) drawn.add(shape.id);
    else drawn.delete(shape.id);
  }

  function drawAll(target: CanvasRenderingContext2D, current: SurfaceScene<S>, active: C) {
    const { bounds, scale, shapes } = current;
    const k = scale * surfacePixelRatio();
    const width = Math.max(1, Math.round(bounds.width * k));
    const height = Math.max(1, Math.round(bounds.height * k));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    target.setTransform(1, 0, 0, 1, 0, 0);
    target.clearRect(0, 0, width, height);
    target.setTransform(k, 0, 0, k, -bounds.x * k, -bounds.y * k);
    drawn.clear();
    for (const shape of shapes) drawShape(target, shape, active, scale);
  }

  function drawPlaces(
    target: CanvasRenderingContext2D,
    current: SurfaceScene<S>,
    active: C,
    dirty: Box[],
  ) {
    const { bounds, scale, shapes } = current;
    const k = scale * surfacePixelRatio();
    const reach = style.reach(scale);
    target.setTransform(k, 0, 0, k, -bounds.x * k, -bounds.y * k);
    const reached = shapes.map((shape) => grow(shape, reach));
    for (const place of dirty) {
      const area = grow(place, reach);
      target.save();
      target.beginPath();
      target.rect(area.x, area.y, area.width, area.height);
      target.clip();
      target.clearRect(area.x, area.y, area.width, area.height);
      shapes.forEach((shape, index) => {
        if (intersects(reached[index], area)) drawShape(target, shape, active, scale);
      });
      target.restore();
    }
  }

  function draw() {
    frame = undefined;
    const dirty = places;
    places = [];
    if (!context || !scene) return;
    colours ??= style.readColours(getComputedStyle(canvas));
    if (dirty === null) drawAll(context, scene, colours);
    else drawPlaces(context, scene, colours, dirty);
    for (const id of drawn) if (!byId.has(id)) drawn.delete(id);
    drawnScene = scene;
    // Marks for tests and the benchmark: how many shapes, and how many with their thumbnail.
    canvas.dataset.shapes = String(scene.shapes.length);
    canvas.dataset.thumbnails = String(drawn.size);
    onDrawn?.();
  }

  // Cards let go of their thumbnails as a surface goes away, after its painter has stopped.
  function request() {
    if (!stopped) frame ??= displayFrames.request(draw);
  }
  function redraw(plan: 'all' | Box[]) {
    if (plan === 'all') places = null;
    else if (places !== null) places.push(...plan);
    // Each place draws every shape it touches: past a few dozen, and half the shapes, drawing
    // everything is cheaper.
    const most = Math.max(MAX_PLACES, (scene?.shapes.length ?? 0) / 2);
    if (places !== null && places.length > most) places = null;
    request();
  }

  const arrived = new Set<string>();
  const arrivals = createThrottle(() => {
    const changed = [...arrived].flatMap((id) => byId.get(id) ?? []);
    arrived.clear();
    if (changed.length > 0) redraw(changed);
  }, style.arrivalMs ?? 0);
  const unsubscribe = thumbnails.subscribe((ids) => {
    for (const id of ids) arrived.add(id);
    arrivals.request();
  });

  return {
    show(next: SurfaceScene<S>) {
      // Planned against what was last drawn; a plan still waiting is kept.
      const plan = planRedraw(drawnScene, next, style.sameShape);
      scene = next;
      byId = new Map(next.shapes.map((shape) => [shape.id, shape]));
      // A scene that draws as the last one did costs no drawing, and no picture of it either.
      if (plan !== 'all' && plan.length === 0 && frame === undefined) {
        drawnScene = next;
        return;
      }
      redraw(plan);
    },
    themeChanged() {
      colours = null;
      redraw('all');
    },
    stop() {
      stopped = true;
      unsubscribe();
      arrivals.cancel();
      if (frame !== undefined) displayFrames.cancel(frame);
      frame = undefined;
    },
  };
}
