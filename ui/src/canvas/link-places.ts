import type { CanvasLists } from './canvas-store';
import { placeLinks, type PlacedLink } from './link-geometry';
import { linkAt, type DrawnLink, type Point } from './link-hit';

/**
 * The placed connections of one canvas, worked out again only after its node or link list
 * changed, for the drawing and for finding the connection under the pointer alike.
 */
export function createLinkPlaces() {
  let built: { lists: CanvasLists; placed: PlacedLink[]; leading: DrawnLink[] } | null = null;
  function build(lists: CanvasLists) {
    if (built?.lists.nodes === lists.nodes && built.lists.links === lists.links) return built;
    const placed = placeLinks(lists.links, lists.nodes, built?.placed);
    const leading = placed.flatMap(({ link, curve, box }) =>
      link.from === null ? [] : [{ from: link.from, curve, box }],
    );
    built = { lists, placed, leading };
    return built;
  }
  return {
    of: (lists: CanvasLists): PlacedLink[] => build(lists).placed,
    /** The screen that the connection within `reach` of a map point leads from, if any. */
    fromAt(lists: CanvasLists, point: Point, reach: number): string | null {
      return linkAt(point, build(lists).leading, reach)?.from ?? null;
    },
  };
}

export type LinkPlaces = ReturnType<typeof createLinkPlaces>;
