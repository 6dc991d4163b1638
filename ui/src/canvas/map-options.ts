/* The canvas's per-project options and viewport in local storage. */
import { writeQuietly, type KeyValueStorage } from '../lib/storage';
import { createDebounce } from '../lib/throttle';
import { clampZoom } from './zoom';

export type Tool = 'Select' | 'Pan' | 'Comment';

export interface MapOptions {
  /** Every state of every screen as its own card. */
  states: boolean;
  /** Connections shown. */
  links: boolean;
  tool: Tool;
}

export interface StoredViewport {
  x: number;
  y: number;
  zoom: number;
}

export const LAYOUT_VERSION = 'regions-v1';
export const mapKey = (projectId: string) => `orvel.map.${projectId}`;
export const viewportKey = (projectId: string) => `orvel.viewport.${projectId}`;

function readObject(storage: KeyValueStorage, key: string): Record<string, unknown> {
  const text = storage.read(key);
  if (text === null) return {};
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

export function readMapOptions(storage: KeyValueStorage, projectId: string): MapOptions {
  const stored = readObject(storage, mapKey(projectId));
  return {
    states: stored.states === true,
    links: stored.links !== false,
    tool: stored.tool === 'Pan' || stored.tool === 'Comment' ? stored.tool : 'Select',
  };
}

export function writeMapOptions(storage: KeyValueStorage, projectId: string, options: MapOptions) {
  writeQuietly(storage, mapKey(projectId), JSON.stringify(options));
}

/**
 * The stored viewport, when usable: finite numbers, and saved for the region layout unless the
 * grid fallback makes an older layout's viewport meaningless.
 */
export function readViewport(
  storage: KeyValueStorage,
  projectId: string,
  gridFallback: boolean,
): StoredViewport | null {
  const { x, y, zoom, layout } = readObject(storage, viewportKey(projectId));
  const finite = (value: unknown): value is number =>
    typeof value === 'number' && Number.isFinite(value);
  if (!finite(x) || !finite(y) || !finite(zoom)) return null;
  if (gridFallback && layout !== LAYOUT_VERSION) return null;
  return { x, y, zoom: clampZoom(zoom) };
}

export function writeViewport(storage: KeyValueStorage, projectId: string, view: StoredViewport) {
  writeQuietly(
    storage,
    viewportKey(projectId),
    JSON.stringify({ x: view.x, y: view.y, zoom: view.zoom, layout: LAYOUT_VERSION }),
  );
}

export const VIEWPORT_QUIET_MS = 250;

/** Writes the viewport once moves have been quiet for 250 ms, or at once on `flush`. */
export function createViewportSaver(write: (view: StoredViewport) => void) {
  let pending: StoredViewport | null = null;
  const flush = () => {
    quiet.cancel();
    if (pending) write(pending);
    pending = null;
  };
  const quiet = createDebounce(flush, VIEWPORT_QUIET_MS);
  return {
    moved(view: StoredViewport) {
      pending = view;
      quiet.poke();
    },
    flush,
  };
}
