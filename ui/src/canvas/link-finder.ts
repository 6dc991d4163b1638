import type { InternalNode } from '@xyflow/react';
import type { CanvasListsApi } from './canvas-store';
import { linkEnds } from './link-ends';
import { curveOf, linkAt, linkPath, type DrawnLink, type Point } from './link-hit';

interface Built {
  edges: unknown;
  nodes: unknown;
  links: DrawnLink[];
}

/**
 * Finds the connection under the pointer among those that lead from a screen (the ones a click
 * can select). The curves are worked out again only after the node or connection list changed.
 */
export function createLinkFinder(
  lists: CanvasListsApi,
  internalNode: (id: string) => InternalNode | undefined,
) {
  let built: Built | null = null;
  function links(): DrawnLink[] {
    const { edges, nodes } = lists.getState();
    if (built?.edges === edges && built.nodes === nodes) return built.links;
    const drawn = edges.flatMap((edge): DrawnLink[] => {
      const from = edge.data?.from;
      if (!from) return [];
      const ends = linkEnds(internalNode(edge.source), internalNode(edge.target));
      const curve = ends && curveOf(linkPath(ends)[0]);
      return curve ? [{ from, curve }] : [];
    });
    built = { edges, nodes, links: drawn };
    return drawn;
  }
  return {
    /** The screen that the connection within `reach` of a map point leads from, if any. */
    fromAt(point: Point, reach: number): string | null {
      return linkAt(point, links(), reach)?.from ?? null;
    },
  };
}
