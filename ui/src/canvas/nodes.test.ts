import { describe, expect, it } from 'vitest';
import { screenRecord } from '../test-support/fixtures';
import type { Screen } from '../workspace/records';
import { buildCards, buildUnselectedCards, markSelection, type CardInputs } from './cards';
import { computeLayout } from './layout';
import { createNodeBuilder, freshNodes, reconcileNodes, type CanvasNode } from './nodes';
import { createRecordKeeper } from './stable-records';

const screen = screenRecord;

function nodesFor(screens: Screen[], extra: Partial<CardInputs> = {}): CanvasNode[] {
  const layout = computeLayout(screens, false, true);
  const cards = buildCards({
    projectId: 'p',
    screens,
    layout,
    captures: [],
    comments: [],
    batches: [],
    sessions: [],
    selectedScreen: null,
    selectedState: 'default',
    chosenStates: {},
    search: '',
    filter: 'all',
    showStates: false,
    now: 0,
    ...extra,
  });
  return freshNodes(layout.regions, cards);
}

describe('node reconciliation', () => {
  it('keeps unchanged nodes and the list itself, and replaces only what changed', () => {
    const keep = createRecordKeeper<Screen>();
    const screens = keep([screen('a'), screen('b'), screen('c')]);
    const first = reconcileNodes([], nodesFor(screens));
    expect(reconcileNodes(first, nodesFor(screens))).toBe(first);

    // A new snapshot with equal records keeps the screen objects, so the cards stay too.
    const again = keep([screen('a'), screen('b'), screen('c')]);
    expect(again).toBe(screens);

    const selected = reconcileNodes(first, nodesFor(screens, { selectedScreen: 'b' }));
    expect(selected).not.toBe(first);
    expect(selected.map((node, i) => node === first[i])).toEqual([true, true, false, true]);
    expect(selected[2].selected).toBe(true);

    const edited = keep([screen('a'), screen('b', { title: 'Bee' }), screen('c')]);
    expect(edited[0]).toBe(screens[0]);
    expect(edited[1]).not.toBe(screens[1]);
  });

  it('renews only the nodes of the cards whose selection changed', () => {
    const screens = [screen('a'), screen('b'), screen('c')];
    const layout = computeLayout(screens, false, true);
    const cards = buildUnselectedCards({
      projectId: 'p',
      screens,
      layout,
      captures: [],
      comments: [],
      batches: [],
      sessions: [],
      chosenStates: {},
      search: '',
      filter: 'all',
      showStates: false,
      now: 0,
    });
    const build = createNodeBuilder();
    const select = (selectedScreen: string | null) =>
      build(
        layout.regions,
        markSelection(cards, { selectedScreen, selectedState: 'default', showStates: false }),
      );
    const none = reconcileNodes([], select(null));
    const onB = reconcileNodes(none, select('b'));
    expect(onB.map((node, i) => node === none[i])).toEqual([true, true, false, true]);
    const onC = reconcileNodes(onB, select('c'));
    expect(onC.map((node, i) => node === onB[i])).toEqual([true, true, false, false]);
    expect(onC.map((node) => Boolean(node.selected))).toEqual([false, false, false, true]);
  });

  it('keeps a dragged card under the pointer', () => {
    const screens = [screen('a'), screen('b')];
    const first = reconcileNodes([], nodesFor(screens));
    const dragged = first.map((node) =>
      node.id === 'a'
        ? {
            ...node,
            position: { x: 5, y: 6 },
            dragging: true,
            measured: { width: 236, height: 511 },
          }
        : node,
    ) as CanvasNode[];
    const next = reconcileNodes(dragged, nodesFor(screens, { selectedScreen: 'a' }));
    const a = next.find((node) => node.id === 'a')!;
    expect(a.position).toEqual({ x: 5, y: 6 });
    expect(a.dragging).toBe(true);
    expect(a.selected).toBe(true);
  });
});
