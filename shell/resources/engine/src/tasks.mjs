import { badRequest, notFound } from './errors.mjs';
import { pageOrdered } from './history.mjs';
import { publicJob, publicRecord } from './records.mjs';
import { ImageService } from './images/service.mjs';

export const TASK_PAGE = 50;
export const CAPTURE_PAGE = 20;

const KINDS = new Set(['batches', 'jobs']);

function kindOf(query) {
  const kind = query.get('kind');
  if (!KINDS.has(kind)) throw badRequest('kind: Choose "batches" or "jobs".');
  return kind;
}

/** GET /task-history: agent tasks or capture jobs of a project, newest first; `tasks` indexes each kind. */
export function taskHistory(tasks, query) {
  const kind = kindOf(query);
  const page = pageOrdered(tasks[kind].of(query.get('projectId') ?? ''), query.get('before'), TASK_PAGE);
  return { records: page.records.map(publicJob), next: page.next };
}

/** GET /output/: the full recorded output of a job or an agent task. */
export function taskOutput(engine, query) {
  const kind = kindOf(query);
  const id = query.get('id') ?? '';
  if (kind === 'jobs') return { output: engine.jobs.output(id) };
  const batch = engine.store.get('batches', id);
  if (!batch) throw notFound('This agent task does not exist.');
  return { output: engine.agents.output(batch) };
}

/** GET /capture-history: captures of one screen state, newest first. */
export function captureHistory(captures, query) {
  const own = captures.history(query.get('projectId') ?? '', query.get('screenId') ?? '', query.get('stateId') ?? '');
  // The index keeps each state's captures in seq order: a page is a slice, not a sort.
  const page = pageOrdered(own, query.get('before'), CAPTURE_PAGE);
  return { captures: page.records.map(publicRecord), next: page.next };
}

export function requireCapture(store, captureId) {
  ImageService.checkId(captureId);
  const capture = store.get('captures', captureId);
  if (!capture) throw notFound('There is no capture with this id.');
  return capture;
}
