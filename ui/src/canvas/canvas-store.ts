import type { NodeChangeset } from '@xyflow/react';
import { createStore } from 'zustand/vanilla';
import type { Point } from '../workspace/records';
import { slotKey, type Layout } from './layout';
import { sameLinks, type Link } from './links';
import { reconcileNodes, regionNode, type CanvasNode } from './nodes';

export interface CanvasLists {
  nodes: CanvasNode[];
  links: readonly Link[];
}

export interface CanvasListsStore extends CanvasLists {
  /** Takes a freshly built node list; after `startOver`, nothing of the old list is kept. */
  rebuild(fresh: CanvasNode[]): void;
  /** The next rebuild drops measured sizes and drag state. */
  startOver(): void;
  setLinks(links: readonly Link[]): void;
  /** Applies what the canvas component reports: drag moves, measured sizes, selection. */
  apply(changes: NodeChangeset<CanvasNode>): void;
  /** Puts regions and cards at the places of a layout (after "Arrange Screens"). */
  place(layout: Layout, showStates: boolean): void;
}

function cardSlot(node: CanvasNode, layout: Layout, showStates: boolean): Point | undefined {
  if (node.type !== 'screen') return undefined;
  const { screen, stateId } = node.data;
  const first = screen.states[0]?.id ?? stateId;
  return layout.slots.get(slotKey(screen.id, showStates ? stateId : first));
}

/** The node and connection lists of one canvas, outside React so that handlers stay stable. */
export function createCanvasLists(initial: CanvasNode[]) {
  let fromScratch = false;
  return createStore<CanvasListsStore>()((set, get) => ({
    nodes: reconcileNodes([], initial),
    links: [],
    rebuild(fresh) {
      const current = fromScratch ? [] : get().nodes;
      fromScratch = false;
      const nodes = reconcileNodes(current, fresh);
      if (nodes !== get().nodes) set({ nodes });
    },
    startOver() {
      fromScratch = true;
    },
    setLinks(links) {
      if (!sameLinks(get().links, links)) set({ links });
    },
    apply(changes) {
      set({ nodes: changes.applyTo(get().nodes) });
    },
    place(layout, showStates) {
      const regions = new Map(layout.regions.map((region) => [region.id, region]));
      const nodes = get().nodes.map((node): CanvasNode => {
        if (node.type === 'region') {
          const region = regions.get(node.id);
          return region ? regionNode(region) : node;
        }
        const slot = cardSlot(node, layout, showStates);
        return slot ? { ...node, position: slot } : node;
      });
      set({ nodes });
    },
  }));
}

export type CanvasListsApi = ReturnType<typeof createCanvasLists>;
