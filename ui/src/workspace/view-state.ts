import { writeQuietly, type KeyValueStorage } from '../lib/storage';
import type { CanvasFilter, InspectorTab, Panel, ViewState } from './records';

export const PROJECT_KEY = 'orvel.project';
export const viewKey = (projectId: string | null) => `orvel.view.${projectId}`;
export const chosenKey = (projectId: string | null) => `orvel.chosen.${projectId}`;
export const screenStateKey = (projectId: string | null, screenId: string) =>
  `orvel.state.${projectId}.${screenId}`;

export const DEFAULT_VIEW_STATE: ViewState = {
  selectedScreen: null,
  selectedState: 'default',
  panel: null,
  search: '',
  filter: 'all',
  inspectorTab: 'States',
};

const PANELS: readonly Panel[] = ['screen', 'feedback', 'activity'];
const FILTERS: readonly CanvasFilter[] = ['all', 'changed', 'stale', 'feedback'];
const TABS: readonly InspectorTab[] = ['States', 'Flow', 'Feedback', 'Source'];

function readJson(storage: KeyValueStorage, key: string): unknown {
  const text = storage.read(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

const isText = (value: unknown): value is string => typeof value === 'string';
const oneOf =
  <T extends string>(allowed: readonly T[]) =>
  (value: unknown): value is T =>
    allowed.includes(value as T);

/** Each field is checked on its own; anything missing or of the wrong kind takes its default. */
export function readViewState(storage: KeyValueStorage, projectId: string | null): ViewState {
  const stored = readJson(storage, viewKey(projectId));
  if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) {
    return { ...DEFAULT_VIEW_STATE };
  }
  const value = stored as Record<string, unknown>;
  const pick = <T>(field: keyof ViewState, accepts: (v: unknown) => v is T, fallback: T): T =>
    accepts(value[field]) ? value[field] : fallback;
  return {
    selectedScreen: pick('selectedScreen', isText, null),
    selectedState: pick('selectedState', isText, DEFAULT_VIEW_STATE.selectedState),
    panel: pick('panel', oneOf(PANELS), null),
    search: pick('search', isText, ''),
    filter: pick('filter', oneOf(FILTERS), DEFAULT_VIEW_STATE.filter),
    inspectorTab: pick('inspectorTab', oneOf(TABS), DEFAULT_VIEW_STATE.inspectorTab),
  };
}

export function viewStateOf(state: ViewState): ViewState {
  const { selectedScreen, selectedState, panel, search, filter, inspectorTab } = state;
  return { selectedScreen, selectedState, panel, search, filter, inspectorTab };
}

export function writeViewState(
  storage: KeyValueStorage,
  projectId: string | null,
  state: ViewState,
) {
  writeQuietly(storage, viewKey(projectId), JSON.stringify(viewStateOf(state)));
}

export function readChosenStates(
  storage: KeyValueStorage,
  projectId: string | null,
): Record<string, string> {
  const stored = readJson(storage, chosenKey(projectId));
  if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) return {};
  return Object.fromEntries(Object.entries(stored).filter((entry) => isText(entry[1])));
}
