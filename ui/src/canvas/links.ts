/*
 * The connections drawn between cards, or between regions when zoomed far out, and the labels
 * of the selected screen's outgoing links, placed without overlapping.
 */
import { titleCase } from '../workspace/labels';
import type { Edge as EdgeRecord, Point, Screen } from '../workspace/records';
import { regionId, slotKey, CARD_WIDTH } from './layout';
import type { Band } from './zoom';

export interface LinkStyle {
  stroke: string;
  strokeOpacity: number;
  strokeWidth: number;
}

export interface Link {
  id: string;
  source: string;
  target: string;
  /** The configured edge's `from` screen; none for links between regions. */
  from: string | null;
  style: LinkStyle;
  label: string | null;
}

export interface LinkInputs {
  edges: readonly EdgeRecord[];
  screens: readonly Screen[];
  /** Top left slot of each screen's first state, by slot key. */
  slots: ReadonlyMap<string, Point>;
  band: Band;
  selectedScreen: string | null;
}

const LABEL_CHARACTER = 7;
const LABEL_PADDING = 14;
const LABEL_GAP = 6;
const LABEL_HEIGHT = 26;
/** Connections meet cards this far below their top. */
export const HANDLE_OFFSET = 234;

interface LabelBox {
  x: number;
  y: number;
  width: number;
}

function collides(a: LabelBox, b: LabelBox): boolean {
  return (
    Math.abs(a.x - b.x) < (a.width + b.width) / 2 + LABEL_GAP && Math.abs(a.y - b.y) < LABEL_HEIGHT
  );
}

function regionLinks(inputs: LinkInputs): Link[] {
  const groupOf = new Map(inputs.screens.map((screen) => [screen.id, screen.group]));
  const counts = new Map<string, { from: string; to: string; count: number }>();
  for (const edge of inputs.edges) {
    const from = groupOf.get(edge.from);
    const to = groupOf.get(edge.to);
    if (from === undefined || to === undefined || from === to) continue;
    const key = JSON.stringify([from, to]);
    const pair = counts.get(key) ?? { from, to, count: 0 };
    pair.count += 1;
    counts.set(key, pair);
  }
  return [...counts.values()].map(({ from, to, count }) => ({
    id: `${regionId(from)}->${regionId(to)}`,
    source: regionId(from),
    target: regionId(to),
    from: null,
    style: {
      stroke: 'var(--ink)',
      strokeOpacity: 0.08,
      strokeWidth: Math.min(5, 0.8 + Math.log2(count + 1)),
    },
    label: null,
  }));
}

export function buildLinks(inputs: LinkInputs): Link[] {
  if (inputs.band === 'Orvel') return regionLinks(inputs);
  const firstState = new Map<string, string>();
  for (const screen of inputs.screens) {
    if (screen.states[0]) firstState.set(screen.id, screen.states[0].id);
  }
  const slotOf = (screenId: string) => {
    const state = firstState.get(screenId);
    return state === undefined ? undefined : inputs.slots.get(slotKey(screenId, state));
  };
  const labelled = inputs.band === 'Screens' || inputs.band === 'Detail';
  const shown: LabelBox[] = [];
  const seen = new Set<string>();
  const links: Link[] = [];
  for (const edge of inputs.edges) {
    // Edges whose screens have no card are not drawn.
    if (!firstState.has(edge.from) || !firstState.has(edge.to) || seen.has(edge.id)) continue;
    seen.add(edge.id);
    const touches = edge.from === inputs.selectedScreen || edge.to === inputs.selectedScreen;
    let label: string | null = null;
    if (labelled && edge.from === inputs.selectedScreen) {
      const from = slotOf(edge.from);
      const to = slotOf(edge.to);
      if (from && to) {
        const box = {
          x: (from.x + CARD_WIDTH + to.x) / 2,
          y: (from.y + to.y) / 2 + HANDLE_OFFSET,
          width: LABEL_CHARACTER * edge.action.length + LABEL_PADDING,
        };
        if (!shown.some((other) => collides(box, other))) {
          shown.push(box);
          label = titleCase(edge.action);
        }
      }
    }
    links.push({
      id: edge.id,
      source: edge.from,
      target: edge.to,
      from: edge.from,
      style: touches
        ? { stroke: 'var(--accent)', strokeOpacity: 0.9, strokeWidth: 1.5 }
        : { stroke: 'var(--ink)', strokeOpacity: 0.13, strokeWidth: 1 },
      label,
    });
  }
  return links;
}

function sameLink(a: Link, b: Link): boolean {
  return (
    a.id === b.id &&
    a.source === b.source &&
    a.target === b.target &&
    a.from === b.from &&
    a.label === b.label &&
    a.style.stroke === b.style.stroke &&
    a.style.strokeOpacity === b.style.strokeOpacity &&
    a.style.strokeWidth === b.style.strokeWidth
  );
}

/** Whether two link lists draw the same, so the drawn connections can stay as they are. */
export function sameLinks(a: readonly Link[], b: readonly Link[]): boolean {
  return a.length === b.length && a.every((link, index) => sameLink(link, b[index]));
}
