import { createEngineClient } from './client';
import { desktopBridge } from './desktop';

export { ApiError } from './api-error';
export { desktopBridge, type DesktopBridge } from './desktop';
export { enginePath } from './engine-path';

/** The one engine client that every view shares. */
export const engine = createEngineClient({
  fetch: (input, init) => fetch(input, init),
  desktop: desktopBridge,
});

export const { loadConnection, engineFetch, engineJson, engineGetCached, followEngineEvents } =
  engine;
