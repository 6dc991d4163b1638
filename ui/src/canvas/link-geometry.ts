/*
 * Where each connection runs on the map, and what of it to draw for a part of the map.
 * Connections are drawn as a few paths, one per look, rather than one element each: mounting
 * and unmounting an element per connection as connections cross the view's edge cost more than
 * anything else on a large map.
 */
import type { XYPosition } from '@xyflow/react';
import { linkEnds, type PlacedNode } from './link-ends';
import { boxAround, curveBetween, pathOf, pointOn, type Curve } from './link-hit';
import type { Link, LinkStyle } from './links';
import { overlaps, type Box } from './view-cover';

type MapNode = PlacedNode & { id: string };

export interface PlacedLink {
  link: Link;
  path: string;
  curve: Curve;
  /** Holds the whole curve: the box around its end and control points. */
  box: Box;
  /** The middle of the curve, where a label stands. */
  middle: XYPosition;
  /** The two nodes it was placed between. */
  between: readonly [MapNode, MapNode];
}

export interface LinkStroke {
  key: string;
  style: LinkStyle;
  path: string;
}

export interface LinkLabel {
  id: string;
  text: string;
  at: XYPosition;
}

export interface LinkDrawing {
  strokes: LinkStroke[];
  labels: LinkLabel[];
}

/**
 * The connections whose two nodes are on the map, with their curves. A connection placed before
 * between the very same node objects keeps its place, so a drag or a selection works out only
 * the connections of the nodes it changed.
 */
export function placeLinks(
  links: readonly Link[],
  nodes: readonly MapNode[],
  before: readonly PlacedLink[] = [],
): PlacedLink[] {
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const known = new Map(before.map((placed) => [placed.link.id, placed]));
  return links.flatMap((link): PlacedLink[] => {
    const source = byId.get(link.source);
    const target = byId.get(link.target);
    if (!source || !target) return [];
    const old = known.get(link.id);
    if (old && old.between[0] === source && old.between[1] === target) {
      return [old.link === link ? old : { ...old, link }];
    }
    const ends = linkEnds(source, target);
    if (!ends) return [];
    const curve = curveBetween(ends);
    return [
      {
        link,
        path: pathOf(curve),
        curve,
        box: boxAround(curve),
        middle: pointOn(curve, 0.5),
        between: [source, target],
      },
    ];
  });
}

function strokeKey(style: LinkStyle): string {
  return `${style.stroke} ${style.strokeOpacity} ${style.strokeWidth}`;
}

/**
 * The connections that cross an area: one path per look, fainter looks first so that the
 * highlighted connections lie on top, and the labels of those connections.
 */
export function drawLinks(placed: readonly PlacedLink[], area: Box): LinkDrawing {
  const strokes = new Map<string, { style: LinkStyle; paths: string[] }>();
  const labels: LinkLabel[] = [];
  for (const { link, path, box, middle } of placed) {
    if (!overlaps(box, area)) continue;
    const key = strokeKey(link.style);
    const stroke = strokes.get(key) ?? { style: link.style, paths: [] };
    stroke.paths.push(path);
    strokes.set(key, stroke);
    if (link.label !== null) labels.push({ id: link.id, text: link.label, at: middle });
  }
  return {
    strokes: [...strokes]
      .map(([key, { style, paths }]) => ({ key, style, path: paths.join(' ') }))
      .sort((a, b) => a.style.strokeOpacity - b.style.strokeOpacity),
    labels,
  };
}
