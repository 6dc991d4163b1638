import { describe, expect, it } from 'vitest';
import { clearPadding, cornerOverlay } from './fit-padding';

const frame = { x: 0, y: 48, width: 1440, height: 852 };
// The demo's overlays at 1440 × 900: breadcrumb, "Arrange Screens", map tools, zoom area.
const overlays = [
  { x: 12, y: 60, width: 66, height: 28 },
  { x: 1396, y: 60, width: 32, height: 32 },
  { x: 12, y: 844, width: 289, height: 44 },
  { x: 1156, y: 686, width: 272, height: 202 },
].map((box) => cornerOverlay(frame, box));

/** Where a fit puts the content's rectangle, as the canvas component centres it. */
function fitted(content: { width: number; height: number }) {
  const sides = clearPadding(frame, content, overlays);
  const zoom = Math.min(
    (frame.width - sides.left - sides.right) / content.width,
    (frame.height - sides.top - sides.bottom) / content.height,
  );
  const left = sides.left + (frame.width - sides.left - sides.right - content.width * zoom) / 2;
  const top = sides.top + (frame.height - sides.top - sides.bottom - content.height * zoom) / 2;
  return {
    x: frame.x + left,
    y: frame.y + top,
    width: content.width * zoom,
    height: content.height * zoom,
    zoom,
  };
}

const overlapping = (a: DOMRectInit, b: DOMRectInit) =>
  a.x! < b.x! + b.width! &&
  b.x! < a.x! + a.width! &&
  a.y! < b.y! + b.height! &&
  b.y! < a.y! + a.height!;

describe('fit padding', () => {
  it('finds the corner each overlay sits in and its reach from there', () => {
    expect(overlays.map(({ side, end }) => `${end}-${side}`)).toEqual([
      'top-left',
      'top-right',
      'bottom-left',
      'bottom-right',
    ]);
    expect(overlays[3]).toMatchObject({ width: 284, height: 214 });
  });

  it.each([
    ['wide', { width: 9000, height: 3000 }],
    ['tall', { width: 2000, height: 6000 }],
    ['the view’s shape', { width: 1440, height: 852 }],
  ])('keeps a %s map clear of every overlay', (_, content) => {
    const map = fitted(content);
    for (const box of [
      { x: 12, y: 60, width: 66, height: 28 },
      { x: 1396, y: 60, width: 32, height: 32 },
      { x: 12, y: 844, width: 289, height: 44 },
      { x: 1156, y: 686, width: 272, height: 202 },
    ]) {
      expect(overlapping(map, box)).toBe(false);
    }
  });

  it('widens the side that costs the map least, and keeps 9% where nothing is in the way', () => {
    const wide = clearPadding(frame, { width: 9000, height: 3000 }, overlays);
    expect(wide.right).toBeCloseTo(1440 * 0.09);
    expect(wide.bottom).toBe(230);
    const tall = clearPadding(frame, { width: 2000, height: 6000 }, overlays);
    expect(tall.bottom).toBeCloseTo(852 * 0.09);
    expect(tall.right).toBe(300);
  });

  it('falls back to the usual padding in a view too small for its overlays', () => {
    const tiny = { x: 0, y: 0, width: 200, height: 150 };
    const sides = clearPadding(tiny, { width: 100, height: 100 }, [
      cornerOverlay(tiny, { x: 10, y: 10, width: 180, height: 130 }),
    ]);
    expect(sides).toEqual({ top: 13.5, bottom: 13.5, left: 18, right: 18 });
  });
});
