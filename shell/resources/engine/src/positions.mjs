import { requireProject } from './projects.mjs';
import { findScreen } from './comments.mjs';

const positionOp = (projectId, screenId, point) => ({
  put: 'positions',
  record: { id: `${projectId}/${screenId}`, projectId, screenId, x: point.x, y: point.y },
});

/** Saves light-table positions of several screens as one change. */
export function savePositions(store, { projectId, positions }) {
  const project = requireProject(store, projectId);
  positions.forEach((entry, i) => findScreen(project, entry.screenId, `positions.${i}.screenId`));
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
