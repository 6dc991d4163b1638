/* The dotted world grid behind the map: four lattices that fade in and down with the zoom. */

export const LATTICES = [
  { spacing: 40, dot: 0.7 },
  { spacing: 200, dot: 0.9 },
  { spacing: 1_000, dot: 1.1 },
  { spacing: 5_000, dot: 1.35 },
] as const;

const SKIP_BELOW = 0.02;

function smoothstep(value: number, from: number, to: number): number {
  const t = Math.min(1, Math.max(0, (value - from) / (to - from)));
  return t * t * (3 - 2 * t);
}

/**
 * A lattice fades in as its dots come 11 to 42 pixels apart and down to 45% as they spread from
 * 220 to 700 pixels apart; it never fades out again.
 */
export function latticeOpacity(spacing: number, zoom: number): number {
  const onScreen = spacing * zoom;
  return smoothstep(onScreen, 11, 42) * (1 - 0.55 * smoothstep(onScreen, 220, 700));
}

export interface GridView {
  x: number;
  y: number;
  zoom: number;
  width: number;
  height: number;
}

/**
 * Draws the lattices onto a context already scaled to CSS pixels. Each lattice's dots are one
 * path filled once, which rasters in about half the time of a fill per dot.
 */
export function drawGrid(
  context: CanvasRenderingContext2D,
  { x, y, zoom, width, height }: GridView,
  colour: string,
  baseAlpha: number,
): void {
  context.clearRect(0, 0, width, height);
  context.fillStyle = colour;
  for (const { spacing, dot } of LATTICES) {
    const opacity = latticeOpacity(spacing, zoom);
    if (opacity < SKIP_BELOW) continue;
    context.globalAlpha = opacity * baseAlpha;
    const step = spacing * zoom;
    const half = dot / 2;
    const left = ((x % step) + step) % step;
    const top = ((y % step) + step) % step;
    context.beginPath();
    for (let sx = left; sx < width; sx += step) {
      for (let sy = top; sy < height; sy += step) context.rect(sx - half, sy - half, dot, dot);
    }
    context.fill();
  }
  context.globalAlpha = 1;
}
