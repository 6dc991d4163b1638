/* Zoom bands, stops and the mappings that the canvas, its cards and the zoom dock share. */

export type Band = 'Orvel' | 'Region' | 'Screens' | 'Detail';

export const MIN_ZOOM = 0.015;
export const MAX_ZOOM = 2;
export const ZOOM_STOPS = [0.07, 0.18, 0.42, 1] as const;
export const ZOOM_PRESETS: ReadonlyArray<{ name: Band; zoom: number }> = [
  { name: 'Orvel', zoom: 0.07 },
  { name: 'Region', zoom: 0.18 },
  { name: 'Screens', zoom: 0.42 },
  { name: 'Detail', zoom: 1 },
];
/** Range control positions. */
export const RANGE_MAX = 1000;

export function bandOf(zoom: number): Band {
  if (zoom < 0.12) return 'Orvel';
  if (zoom < 0.28) return 'Region';
  if (zoom < 0.7) return 'Screens';
  return 'Detail';
}

export function clampZoom(zoom: number): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom));
}

/** One stop in: the smallest stop clearly above the current zoom, else the maximum. */
export function stepIn(zoom: number): number {
  return ZOOM_STOPS.find((stop) => stop > zoom * 1.02) ?? MAX_ZOOM;
}

/** One stop out: the largest stop clearly below the current zoom, else the minimum. */
export function stepOut(zoom: number): number {
  return [...ZOOM_STOPS].reverse().find((stop) => stop < zoom * 0.98) ?? MIN_ZOOM;
}

const LOG_SPAN = Math.log(MAX_ZOOM) - Math.log(MIN_ZOOM);

/** The range control follows the zoom logarithmically. */
export function rangeFromZoom(zoom: number): number {
  return (RANGE_MAX * (Math.log(zoom) - Math.log(MIN_ZOOM))) / LOG_SPAN;
}

export function zoomFromRange(position: number): number {
  return Math.exp(Math.log(MIN_ZOOM) + (position / RANGE_MAX) * LOG_SPAN);
}

/** The zoom as a percentage with at most one decimal. */
export function zoomReadout(zoom: number): string {
  return `${Math.round(zoom * 1000) / 10}%`;
}

/** Thumbnail width for a card's on-screen size; four sizes only, so zooming reuses the cache. */
export function thumbnailWidth(zoom: number, pixelRatio: number): 56 | 300 | 600 | 1200 {
  const width = 236 * zoom * (pixelRatio || 1);
  if (width <= 56) return 56;
  if (width <= 300) return 300;
  if (width <= 600) return 600;
  return 1200;
}

/** Region titles stay between 15 and 72 screen pixels, at 250 world units while that fits. */
export function regionTitleSize(zoom: number): number {
  return Math.min(72, Math.max(15, 250 * zoom)) / zoom;
}

/**
 * Whether a world rectangle lies within `margin` screen pixels of a view of the given size under
 * the viewport transform.
 */
export function nearView(
  rect: { x: number; y: number; width: number; height: number },
  [tx, ty, zoom]: readonly [number, number, number],
  view: { width: number; height: number },
  margin: number,
): boolean {
  const left = rect.x * zoom + tx;
  const top = rect.y * zoom + ty;
  return (
    left + rect.width * zoom >= -margin &&
    left <= view.width + margin &&
    top + rect.height * zoom >= -margin &&
    top <= view.height + margin
  );
}
