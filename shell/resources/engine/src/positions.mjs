import { requireProject } from './projects.mjs';
import { findScreen, unknownScreen } from './comments.mjs';

const positionOp = (projectId, screenId, point) => ({
  put: 'positions',
  record: { id: `${projectId}/${screenId}`, projectId, screenId, x: point.x, y: point.y },
});

/** Saves light-table positions of several screens as one change. */
export function savePositions(store, { projectId, positions }) {
  const project = requireProject(store, projectId);
  // A set, not a search per entry: a layout may place thousands of screens at once.
  const known = new Set(project.config.screens.map((screen) => screen.id));
  const unknown = positions.findIndex((entry) => !known.has(entry.screenId));
  if (unknown !== -1) throw unknownScreen(`positions.${unknown}.screenId`, positions[unknown].screenId);
  if (positions.length > 0)
    store.commit(positions.map((entry) => positionOp(projectId, entry.screenId, entry.position)));
  return { saved: positions.length };
}

export function savePosition(store, { projectId, screenId, position }) {
  const project = requireProject(store, projectId);
  findScreen(project, screenId);
  store.commit([positionOp(projectId, screenId, position)]);
  return { saved: 1 };
}
