/*
 * The canvas's node list. Rebuilding keeps the object of every node whose inputs did not change,
 * so the canvas component redraws only the cards that did; a card being dragged keeps its place
 * under the pointer.
 */
import { Position, type Node, type NodeHandle } from '@xyflow/react';
import type { Card, CardData } from './cards';
import { CARD_HEIGHT, CARD_WIDTH, type RegionBox } from './layout';
import { HANDLE_OFFSET } from './links';

export interface RegionData extends Record<string, unknown> {
  code: string;
  name: string;
  count: number;
}

export type ScreenNode = Node<CardData, 'screen'>;
export type RegionNode = Node<RegionData, 'region'>;
export type CanvasNode = ScreenNode | RegionNode;

/* Where connections meet a node: they are drawn from these declared points. */
function sideHandles(width: number, y: number): NodeHandle[] {
  return [
    { type: 'target', position: Position.Left, x: -0.5, y: y - 0.5 },
    { type: 'source', position: Position.Right, x: width - 0.5, y: y - 0.5 },
  ];
}

/*
 * Stacking of the map: regions, then cards, then the far-out card sheet, then marked cards, whose
 * outlines reach beyond them. The sheet lies above the cards so that their elements, which draw
 * nothing far out, need no sorting against it, which the browser would redo on every frame.
 */
const CARD_LAYER = 1;
const MARKED_LAYER = 3;

const CARD_HANDLES = sideHandles(CARD_WIDTH, HANDLE_OFFSET);
/*
 * Sizes are known up front, so nodes count as measured from the start: the first fit and the
 * choice of what is inside the view need no rendering pass.
 */
const CARD_SIZE = { width: CARD_WIDTH, height: CARD_HEIGHT };

export function regionNode(region: RegionBox): RegionNode {
  return {
    id: region.id,
    type: 'region',
    position: { x: region.x, y: region.y },
    width: region.width,
    height: region.height,
    measured: { width: region.width, height: region.height },
    data: { code: region.code, name: region.name, count: region.count },
    handles: sideHandles(region.width, region.height / 2),
    selectable: false,
    draggable: false,
    focusable: false,
  };
}

export function screenNode(card: Card): ScreenNode {
  return {
    id: card.id,
    type: 'screen',
    position: card.position,
    width: CARD_WIDTH,
    height: CARD_HEIGHT,
    measured: CARD_SIZE,
    data: card.data,
    handles: CARD_HANDLES,
    selected: card.data.selected,
    zIndex: card.data.selected || card.data.changed ? MARKED_LAYER : CARD_LAYER,
  };
}

/** Region nodes first, so they lie beneath the cards. */
export function freshNodes(regions: readonly RegionBox[], cards: readonly Card[]): CanvasNode[] {
  return [...regions.map(regionNode), ...cards.map(screenNode)];
}

/**
 * Builds the node list as `freshNodes` does, handing back the same node object for a region or
 * card object it has seen before, so that reconciling a list where few cards changed compares
 * only those.
 */
export function createNodeBuilder() {
  const regions = new WeakMap<RegionBox, RegionNode>();
  const cards = new WeakMap<Card, ScreenNode>();
  const kept = <K extends object, N>(known: WeakMap<K, N>, key: K, build: (key: K) => N) => {
    let node = known.get(key);
    if (!node) known.set(key, (node = build(key)));
    return node;
  };
  return (regionBoxes: readonly RegionBox[], shown: readonly Card[]): CanvasNode[] => [
    ...regionBoxes.map((region) => kept(regions, region, regionNode)),
    ...shown.map((card) => kept(cards, card, screenNode)),
  ];
}

function shallowEqual(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => Object.is(a[key], b[key]));
}

function sameNode(current: CanvasNode, fresh: CanvasNode): boolean {
  return (
    current.type === fresh.type &&
    current.position.x === fresh.position.x &&
    current.position.y === fresh.position.y &&
    current.width === fresh.width &&
    current.height === fresh.height &&
    Boolean(current.selected) === Boolean(fresh.selected) &&
    shallowEqual(current.data, fresh.data)
  );
}

/**
 * Replaces the current list by the fresh one, reusing unchanged node objects (with their
 * measured sizes) and keeping a dragged card where the pointer holds it. Answers the current
 * list itself when nothing changed.
 */
export function reconcileNodes(
  current: readonly CanvasNode[],
  fresh: readonly CanvasNode[],
): CanvasNode[] {
  const byId = new Map(current.map((node) => [node.id, node]));
  let changed = current.length !== fresh.length;
  const next = fresh.map((node, index) => {
    const before = byId.get(node.id);
    if (!before) {
      changed = true;
      return node;
    }
    const placed = before.dragging ? { ...node, position: before.position } : node;
    if (before === placed || sameNode(before, placed)) {
      if (current[index] !== before) changed = true;
      return before;
    }
    changed = true;
    return { ...placed, dragging: before.dragging } as CanvasNode;
  });
  return changed ? next : (current as CanvasNode[]);
}
