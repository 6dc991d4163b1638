/*
 * What every card shows, built from the snapshot, the layout and the view state. Pure, so the
 * canvas can rebuild its nodes whenever an input changes and tests can check the rules alone.
 */
import { titleCase } from '../workspace/labels';
import type {
  Batch,
  CanvasFilter,
  Capture,
  Comment,
  Point,
  Screen,
  Session,
} from '../workspace/records';
import { slotKey, type Layout } from './layout';

export const SESSION_ACTIVE_MS = 300_000;

export interface CardData extends Record<string, unknown> {
  screen: Screen;
  displayCode: string;
  displayTitle: string;
  regionCode: string;
  regionName: string;
  stateId: string;
  /** The state's name, title-cased. */
  stateName: string;
  /** This is the screen's first card, which carries the screen's id and title. */
  firstCard: boolean;
  capture: Capture | null;
  /** Open comments of the screen, over all its states. */
  commentCount: number;
  activeAgent: string | null;
  selected: boolean;
  changed: boolean;
  dimmed: boolean;
}

export interface Card {
  id: string;
  position: Point;
  data: CardData;
}

export interface CardInputs {
  projectId: string;
  /** The project's screens in store order. */
  screens: readonly Screen[];
  layout: Layout;
  captures: readonly Capture[];
  comments: readonly Comment[];
  batches: readonly Batch[];
  sessions: readonly Session[];
  selectedScreen: string | null;
  selectedState: string;
  chosenStates: Readonly<Record<string, string>>;
  search: string;
  filter: CanvasFilter;
  showStates: boolean;
  now: number;
}

type UnselectedInputs = Omit<CardInputs, 'selectedScreen' | 'selectedState'>;

/** The node id of a card: the screen id for its first card, else "{screenId}::{stateId}". */
export function cardId(screenId: string, stateId: string, first: boolean): string {
  return first ? screenId : slotKey(screenId, stateId);
}

/** The newest capture of each screen state: later captures in the snapshot replace earlier ones. */
export function newestCaptures(captures: readonly Capture[], projectId: string) {
  const index = new Map<string, Capture>();
  for (const capture of captures) {
    if (capture.projectId === projectId)
      index.set(slotKey(capture.screenId, capture.stateId), capture);
  }
  return index;
}

function activeAgents(inputs: UnselectedInputs, openByScreen: Map<string, Set<string>>) {
  const agents = new Map<string, string>();
  const screenOfComment = new Map<string, string>();
  for (const [screenId, ids] of openByScreen)
    for (const id of ids) screenOfComment.set(id, screenId);
  for (const batch of inputs.batches) {
    if (batch.projectId !== inputs.projectId) continue;
    if (batch.status !== 'queued' && batch.status !== 'running') continue;
    for (const commentId of batch.commentIds) {
      const screenId = screenOfComment.get(commentId);
      if (screenId !== undefined && !agents.has(screenId)) agents.set(screenId, batch.agent);
    }
  }
  const sessionAgents = new Map<string, string>();
  for (const session of inputs.sessions) {
    if (session.projectId !== inputs.projectId) continue;
    const age = inputs.now - Date.parse(session.updatedAt);
    if (!(age < SESSION_ACTIVE_MS)) continue;
    for (const screenId of session.screenIds) {
      if (!sessionAgents.has(screenId)) sessionAgents.set(screenId, session.agent);
    }
  }
  for (const [screenId, agent] of sessionAgents)
    if (!agents.has(screenId)) agents.set(screenId, agent);
  return agents;
}

/**
 * When the next of the project's active sessions stops counting as active, so that the canvas
 * needs no clock while no session is: null when none is active at `now`.
 */
export function nextSessionExpiry(
  sessions: readonly Session[],
  projectId: string,
  now: number,
): number | null {
  let next: number | null = null;
  for (const session of sessions) {
    if (session.projectId !== projectId) continue;
    const expiry = Date.parse(session.updatedAt) + SESSION_ACTIVE_MS;
    if (expiry > now && (next === null || expiry < next)) next = expiry;
  }
  return next;
}

function matchesFilter(
  filter: CanvasFilter,
  screen: Screen,
  capture: Capture | null,
  openComments: number,
): boolean {
  switch (filter) {
    case 'all':
      return true;
    case 'changed':
      return screen.stale || capture?.changed === true;
    case 'stale':
      return screen.stale && capture?.status !== 'imported';
    case 'feedback':
      return openComments > 0;
  }
}

export function searchText(screen: Screen, displayCode: string): string {
  return [screen.id, displayCode, screen.title, screen.group, ...screen.states.map((s) => s.name)]
    .join(' ')
    .toLowerCase();
}

export interface Selection {
  selectedScreen: string | null;
  selectedState: string;
  showStates: boolean;
}

export function isSelected(data: CardData, selection: Selection): boolean {
  return (
    data.screen.id === selection.selectedScreen &&
    (!selection.showStates || data.stateId === selection.selectedState)
  );
}

/**
 * The cards with the selection marked. Only the selected cards are new objects: a selection
 * that moves leaves every other card, and so its node, as it was.
 */
export function markSelection(cards: readonly Card[], selection: Selection): Card[] {
  return cards.map((card) =>
    isSelected(card.data, selection) === card.data.selected
      ? card
      : { ...card, data: { ...card.data, selected: !card.data.selected } },
  );
}

/** The cards of the project, screen by screen in store order. */
export function buildCards(inputs: CardInputs): Card[] {
  return markSelection(buildUnselectedCards(inputs), inputs);
}

/** The cards with nothing selected. */
export function buildUnselectedCards(inputs: UnselectedInputs): Card[] {
  const { screens, layout, showStates } = inputs;
  const captures = newestCaptures(inputs.captures, inputs.projectId);
  const openByScreen = new Map<string, Set<string>>();
  for (const comment of inputs.comments) {
    if (comment.projectId !== inputs.projectId || comment.status === 'resolved') continue;
    let ids = openByScreen.get(comment.screenId);
    if (!ids) openByScreen.set(comment.screenId, (ids = new Set()));
    ids.add(comment.id);
  }
  const agents = activeAgents(inputs, openByScreen);
  const search = inputs.search.toLowerCase();

  const cards: Card[] = [];
  screens.forEach((screen, index) => {
    const firstState = screen.states[0];
    if (!firstState) return;
    const label = layout.labels[index];
    const chosen = inputs.chosenStates[screen.id];
    const shown = showStates
      ? screen.states
      : [screen.states.find((state) => state.id === chosen) ?? firstState];
    const commentCount = openByScreen.get(screen.id)?.size ?? 0;
    const found = search === '' || searchText(screen, label.displayCode).includes(search);

    shown.forEach((state, n) => {
      const position = layout.slots.get(slotKey(screen.id, showStates ? state.id : firstState.id));
      if (!position) return;
      const capture = captures.get(slotKey(screen.id, state.id)) ?? null;
      cards.push({
        id: cardId(screen.id, state.id, n === 0),
        position,
        data: {
          screen,
          displayCode: label.displayCode,
          displayTitle: label.displayTitle,
          regionCode: label.regionCode,
          regionName: label.regionName,
          stateId: state.id,
          stateName: titleCase(state.name),
          firstCard: n === 0,
          capture,
          commentCount,
          activeAgent: agents.get(screen.id) ?? null,
          selected: false,
          changed: screen.stale && capture?.status !== 'imported',
          dimmed: !(found && matchesFilter(inputs.filter, screen, capture, commentCount)),
        },
      });
    });
  });
  return cards;
}

/** The node id that the selection follows to. */
export function selectionNodeId(
  screen: Screen | undefined,
  selectedState: string,
  showStates: boolean,
): string | null {
  if (!screen) return null;
  const first = screen.states[0]?.id;
  return showStates && selectedState !== first ? slotKey(screen.id, selectedState) : screen.id;
}

/**
 * Arrow keys: along the configured edges (right, left) or through the store order (down, up).
 * With nothing selected, any arrow starts at the first card of the first region, which is the
 * first screen in store order, since regions follow the order in which their groups appear.
 */
export function arrowTarget(
  key: string,
  selected: string | null,
  screens: readonly Screen[],
  edges: ReadonlyArray<{ from: string; to: string }>,
): string | null {
  if (selected === null) return screens[0]?.id ?? null;
  const known = (id: string | undefined) =>
    id !== undefined && screens.some((screen) => screen.id === id) ? id : null;
  switch (key) {
    case 'ArrowRight':
      return known(edges.find((edge) => edge.from === selected)?.to);
    case 'ArrowLeft':
      return known(edges.find((edge) => edge.to === selected)?.from);
    case 'ArrowDown':
    case 'ArrowUp': {
      const index = screens.findIndex((screen) => screen.id === selected);
      if (index < 0) return null;
      return screens[index + (key === 'ArrowDown' ? 1 : -1)]?.id ?? null;
    }
    default:
      return null;
  }
}
