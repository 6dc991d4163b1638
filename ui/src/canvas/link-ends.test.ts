import { describe, expect, it } from 'vitest';
import { linkEnds } from './link-ends';
import { regionNode, screenNode } from './nodes';
import type { Card } from './cards';

describe('linkEnds', () => {
  it('joins a card’s right side to the next card’s left side, 234 units down, from the declared points', () => {
    const card = (x: number, y: number) =>
      screenNode({ id: `c${x}`, position: { x, y }, data: {} } as unknown as Card);
    expect(linkEnds(card(100.25, 40), card(700, 1040))).toEqual({
      sourceX: 336.75,
      sourceY: 274,
      targetX: 699.5,
      targetY: 1274,
    });
  });

  it('joins regions at the middle of their sides', () => {
    const region = (x: number) =>
      regionNode({
        id: `r${x}`,
        group: 'g',
        code: 'A',
        name: 'A',
        count: 1,
        x,
        y: 0,
        width: 1000,
        height: 600,
      } as Parameters<typeof regionNode>[0]);
    expect(linkEnds(region(0), region(2000))).toEqual({
      sourceX: 1000.5,
      sourceY: 300,
      targetX: 1999.5,
      targetY: 300,
    });
  });

  it('gives nothing while an end is missing or has no connection points', () => {
    const bare = { position: { x: 0, y: 0 } };
    expect(linkEnds(undefined, bare)).toBeNull();
    expect(linkEnds(bare, bare)).toBeNull();
  });
});
