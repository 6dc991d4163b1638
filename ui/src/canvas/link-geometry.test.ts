import { describe, expect, it } from 'vitest';
import { drawLinks, placeLinks } from './link-geometry';
import { pointOn } from './link-hit';
import type { Link } from './links';
import { screenNode } from './nodes';
import type { Card } from './cards';

const card = (id: string, x: number, y: number) =>
  screenNode({ id, position: { x, y }, data: {} } as unknown as Card);

const INK = { stroke: 'var(--ink)', strokeOpacity: 0.13, strokeWidth: 1 };
const ACCENT = { stroke: 'var(--accent)', strokeOpacity: 0.9, strokeWidth: 1.5 };

const link = (id: string, source: string, target: string, extra: Partial<Link> = {}): Link => ({
  id,
  source,
  target,
  from: source,
  style: INK,
  label: null,
  ...extra,
});

// Three cards in a row, 300 apart, and one far below.
const nodes = [card('a', 0, 0), card('b', 300, 0), card('c', 600, 0), card('far', 0, 10_000)];

describe('placed connections', () => {
  it('runs from the right side of one card to the left side of the next, and skips missing ends', () => {
    const placed = placeLinks([link('1', 'a', 'b'), link('2', 'b', 'ghost')], nodes);
    expect(placed.map((each) => each.link.id)).toEqual(['1']);
    const [{ curve, box, middle }] = placed;
    expect(curve[0]).toEqual({ x: 236.5, y: 234 });
    expect(curve[3]).toEqual({ x: 299.5, y: 234 });
    expect(middle).toEqual(pointOn(curve, 0.5));
    for (const t of [0, 0.25, 0.5, 0.75, 1]) {
      const point = pointOn(curve, t);
      expect(point.x).toBeGreaterThanOrEqual(box.x);
      expect(point.x).toBeLessThanOrEqual(box.x + box.width);
      expect(point.y).toBeGreaterThanOrEqual(box.y);
      expect(point.y).toBeLessThanOrEqual(box.y + box.height);
    }
  });
});

describe('placing again', () => {
  it('keeps the places of connections whose nodes did not change, and moves the others', () => {
    const links = [link('ab', 'a', 'b'), link('bc', 'b', 'c')];
    const first = placeLinks(links, nodes);
    const again = placeLinks([links[0], { ...links[1], style: ACCENT }], nodes, first);
    expect(again[0]).toBe(first[0]);
    expect(again[1].path).toBe(first[1].path);
    expect(again[1].link.style).toBe(ACCENT);

    const moved = [nodes[0], nodes[1], card('c', 600, 100), nodes[3]];
    const afterDrag = placeLinks(links, moved, again);
    expect(afterDrag[0]).toBe(again[0]);
    expect(afterDrag[1].curve[3]).toEqual({ x: 599.5, y: 334 });
  });
});

describe('drawing connections for an area', () => {
  const placed = placeLinks(
    [
      link('ab', 'a', 'b', { style: ACCENT, label: 'Next' }),
      link('bc', 'b', 'c'),
      link('far', 'far', 'c', { label: 'Back' }),
      link('cb', 'c', 'b'),
    ],
    nodes,
  );

  it('draws one path per look, the highlighted ones last, with the labels of drawn links', () => {
    // The long connection up from the far card crosses this area too.
    const drawing = drawLinks(placed, { x: 0, y: 0, width: 1000, height: 600 });
    expect(drawing.strokes.map(({ style, path }) => [style, path.split('M').length - 1])).toEqual([
      [INK, 3],
      [ACCENT, 1],
    ]);
    expect(drawing.labels).toEqual([
      { id: 'ab', text: 'Next', at: placed[0].middle },
      { id: 'far', text: 'Back', at: placed[2].middle },
    ]);
  });

  it('leaves out connections whose curve lies wholly outside the area', () => {
    const below = { x: -100, y: 5_000, width: 600, height: 200 };
    // Only the long connection from the far card up to "c" crosses this band.
    const drawing = drawLinks(placed, below);
    expect(drawing.strokes).toHaveLength(1);
    expect(drawing.strokes[0].path).toBe(placed[2].path);
    expect(drawing.labels.map((label) => label.id)).toEqual(['far']);
    expect(drawLinks(placed, { x: 5_000, y: 0, width: 100, height: 100 })).toEqual({
      strokes: [],
      labels: [],
    });
  });
});
