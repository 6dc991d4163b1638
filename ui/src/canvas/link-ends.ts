/*
 * Where a connection meets its two nodes, from each node's place and its declared connection
 * points, so that connections to cards outside the view (which are never drawn, hence never
 * measured) have both ends too.
 */
import type { NodeHandle, XYPosition } from '@xyflow/react';

/** A node standing at the top level of the map, so its position is its place. */
export interface PlacedNode {
  handles?: NodeHandle[];
  position: XYPosition;
}

export interface LinkEnds {
  sourceX: number;
  sourceY: number;
  targetX: number;
  targetY: number;
}

/** The outgoing point on a node's right side, or the incoming one on its left. */
function handlePoint(node: PlacedNode, type: 'source' | 'target'): XYPosition | null {
  const handle = node.handles?.find((candidate) => candidate.type === type);
  if (!handle) return null;
  const { x, y } = node.position;
  const width = handle.width ?? 1;
  const height = handle.height ?? 1;
  return {
    x: x + handle.x + (type === 'source' ? width : 0),
    y: y + handle.y + height / 2,
  };
}

export function linkEnds(
  source: PlacedNode | undefined,
  target: PlacedNode | undefined,
): LinkEnds | null {
  const from = source && handlePoint(source, 'source');
  const to = target && handlePoint(target, 'target');
  if (!from || !to) return null;
  return { sourceX: from.x, sourceY: from.y, targetX: to.x, targetY: to.y };
}
