import { describe, expect, it } from 'vitest';
import { ARRIVING_PER_FRAME, arrivedNodes, nextArrived } from './arriving-nodes';

describe('arriving nodes', () => {
  it('hands a large list over in parts, then the list itself', () => {
    const nodes = Array.from({ length: 2 * ARRIVING_PER_FRAME + 100 }, (_, index) => index);
    const parts: number[] = [];
    let count = ARRIVING_PER_FRAME;
    while (arrivedNodes(nodes, count) !== nodes && parts.length < 10) {
      parts.push(arrivedNodes(nodes, count).length);
      count = nextArrived(count, nodes.length);
    }
    expect(parts).toEqual([ARRIVING_PER_FRAME, 2 * ARRIVING_PER_FRAME]);
    expect(count).toBe(nodes.length);
  });

  it('passes a small list whole at once', () => {
    const nodes = [1, 2, 3];
    expect(arrivedNodes(nodes, ARRIVING_PER_FRAME)).toBe(nodes);
  });
});
