import { describe, expect, it } from 'vitest';
import type { Rect } from './layout';
import { minimapMapping } from './minimap-geometry';

const surface = { width: 240, height: 150 };
const view = { width: 1200, height: 750 };

function onSurface(rect: Rect, { scale, x, y }: ReturnType<typeof minimapMapping>) {
  return {
    left: x + rect.x * scale,
    top: y + rect.y * scale,
    right: x + (rect.x + rect.width) * scale,
    bottom: y + (rect.y + rect.height) * scale,
  };
}

describe('minimap mapping', () => {
  it('centres the nodes with a margin of five of their own scale when the view is inside', () => {
    const nodes = { x: 0, y: 0, width: 4_800, height: 3_000 };
    const mapping = minimapMapping(nodes, [-100, -100, 1], view, surface);
    // 20 world units a pixel before the margin of 5 × 20 units each side: 5 000 × 3 200.
    expect(mapping.scale).toBeCloseTo(150 / 3_200, 12);
    const shown = onSurface(nodes, mapping);
    expect(shown.left + shown.right).toBeCloseTo(240, 9);
    expect(shown.top).toBeCloseTo(5 * 20 * mapping.scale, 9);
    expect(shown.top + shown.bottom).toBeCloseTo(150, 9);
  });

  it('takes in the view when it reaches beyond the nodes', () => {
    const nodes = { x: 0, y: 0, width: 1_000, height: 1_000 };
    // At zoom 0.1 the view covers 12 000 × 7 500 world units from (-5 000, -3 000).
    const viewRect = { x: -5_000, y: -3_000, width: 12_000, height: 7_500 };
    const mapping = minimapMapping(nodes, [500, 300, 0.1], view, surface);
    const shown = onSurface(viewRect, mapping);
    expect(shown.left + shown.right).toBeCloseTo(240, 9);
    expect(shown.top + shown.bottom).toBeCloseTo(150, 9);
    expect(shown.left).toBeGreaterThan(0);
    expect(shown.top).toBeGreaterThan(0);
  });
});
