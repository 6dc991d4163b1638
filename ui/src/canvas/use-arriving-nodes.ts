import { useEffect, useMemo, useState } from 'react';
import { ARRIVING_PER_FRAME, arrivedNodes, nextArrived } from './arriving-nodes';

/**
 * The nodes for the canvas component: a large list arrives over a few frames when the map opens;
 * once it has, later lists (a selection, a refresh) pass whole.
 */
export function useArrivingNodes<T>(nodes: T[]): T[] {
  const [count, setCount] = useState(ARRIVING_PER_FRAME);
  const arriving = count < nodes.length;
  useEffect(() => {
    if (!arriving) return;
    const frame = requestAnimationFrame(() => setCount((now) => nextArrived(now, nodes.length)));
    return () => cancelAnimationFrame(frame);
  }, [arriving, count, nodes.length]);
  return useMemo(() => arrivedNodes(nodes, count), [nodes, count]);
}
