import { useEffect, useMemo, useState } from 'react';
import { ARRIVING_PER_FRAME, SHEET_WAIT_MS, arrivedNodes, nextArrived } from './arriving-nodes';

/**
 * The nodes for the canvas component: a large list arrives over a few frames when the map opens,
 * not while `held` (for at most a second); once it has, later lists (a selection, a refresh)
 * pass whole.
 */
export function useArrivingNodes<T>(nodes: T[], held: boolean): T[] {
  const [count, setCount] = useState(ARRIVING_PER_FRAME);
  const [overdue, setOverdue] = useState(false);
  const arriving = count < nodes.length;
  const waiting = arriving && held && !overdue;
  useEffect(() => {
    if (!waiting) return;
    const timer = setTimeout(() => setOverdue(true), SHEET_WAIT_MS);
    return () => clearTimeout(timer);
  }, [waiting]);
  useEffect(() => {
    if (!arriving || waiting) return;
    const frame = requestAnimationFrame(() => setCount((now) => nextArrived(now, nodes.length)));
    return () => cancelAnimationFrame(frame);
  }, [arriving, waiting, count, nodes.length]);
  return useMemo(() => arrivedNodes(nodes, count), [nodes, count]);
}
