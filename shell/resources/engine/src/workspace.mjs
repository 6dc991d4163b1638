import { publicRecord, publicJob, publicProject } from './records.mjs';

const CAPTURES_PER_STATE = 3;
const TASKS_IN_SNAPSHOT = 50;
const ACTIVITIES_IN_SNAPSHOT = 100;

const bySeq = (a, b) => a.seq - b.seq;

function newestBySeq(records, count) {
  return records.sort((a, b) => b.seq - a.seq).slice(0, count);
}

/** The project whose lists a snapshot carries: the asked one, else the first. */
export function scopeProject(projects, projectId) {
  return projects.find((project) => project.id === projectId) ?? projects[0] ?? null;
}

/** Newest capture of every screen (any state), by screen id, from each state's captures oldest first. */
export function newestCaptureByScreen(states) {
  const newest = new Map();
  for (const list of states) {
    const capture = list[list.length - 1];
    const current = newest.get(capture.screenId);
    if (!current || capture.seq > current.seq) newest.set(capture.screenId, capture);
  }
  return newest;
}

/**
 * A screen needs a capture when it has none, or when the fingerprint of its
 * files differs from the one its newest capture was taken at. A fingerprint
 * not computed yet counts as unchanged.
 */
export function isStale(fingerprint, newestCapture) {
  if (!newestCapture) return true;
  if (newestCapture.status === 'imported') return false;
  return fingerprint !== undefined && fingerprint !== newestCapture.sourceRevision;
}

/** Which screens of a project need a capture, by screen id; states as captureStates gives them. */
export function staleScreens(project, states, fingerprint) {
  const newest = newestCaptureByScreen(states);
  // A snapshot is never captured again, so none of its screens waits for one.
  return new Map(
    project.config.screens.map((screen) => [
      screen.id,
      !project.imported && isStale(fingerprint(project.id, screen.id), newest.get(screen.id)),
    ]),
  );
}

/** One session per running agent task: its agent, the screens of its comments and its last report. */
export function sessionsOf(batches, comments) {
  const byId = new Map(comments.map((comment) => [comment.id, comment]));
  return batches
    .filter((batch) => batch.status === 'running')
    .map((batch) => ({
      projectId: batch.projectId,
      agent: batch.agent,
      screenIds: [...new Set(batch.commentIds.map((id) => byId.get(id)?.screenId).filter(Boolean))],
      updatedAt: batch.reportedAt ?? batch.startedAt ?? batch.createdAt,
    }));
}

/** How each list of stored records in a snapshot is shown; the other lists are shown as they are. */
export const PUBLISHED = {
  projects: publicProject,
  captures: publicRecord,
  comments: publicRecord,
  batches: publicJob,
  jobs: publicJob,
  activities: publicRecord,
};

/**
 * Builds the workspace snapshot from plain lists. Inputs: all projects (in
 * order), the records of the store, captureStates(projectId) (each screen
 * state's captures, oldest first) and fingerprint(projectId, screenId). The
 * lists named in PUBLISHED hold the stored records themselves, to be shown
 * through their publisher.
 */
export function buildSnapshot(
  { revision, projects, captureStates, comments, jobs, batches, activities, positions, fingerprint },
  projectId,
) {
  const scope = scopeProject(projects, projectId);
  const snapshot = {
    revision,
    projects,
    screens: [],
    captures: [],
    comments: [],
    batches: [],
    jobs: [],
    activities: [],
    sessions: [],
    nativePreviews: [],
  };
  if (!scope) return snapshot;
  const own = (record) => record.projectId === scope.id;
  const states = captureStates(scope.id);
  const stale = staleScreens(scope, states, fingerprint);
  const placed = new Map(positions.filter(own).map((entry) => [entry.screenId, { x: entry.x, y: entry.y }]));
  snapshot.screens = scope.config.screens.map((screen) => {
    const record = {
      ...screen,
      projectId: scope.id,
      stale: stale.get(screen.id),
      previewRevision: null,
    };
    if (placed.has(screen.id)) record.lightTablePosition = placed.get(screen.id);
    return record;
  });
  for (const list of states) {
    for (const capture of list.slice(-CAPTURES_PER_STATE)) snapshot.captures.push(capture);
  }
  snapshot.comments = comments.filter(own).sort(bySeq);
  snapshot.batches = newestBySeq(batches.filter(own), TASKS_IN_SNAPSHOT);
  snapshot.sessions = sessionsOf(batches.filter(own), snapshot.comments);
  snapshot.jobs = newestBySeq(jobs.filter(own), TASKS_IN_SNAPSHOT);
  snapshot.activities = newestBySeq(activities.filter(own), ACTIVITIES_IN_SNAPSHOT);
  return snapshot;
}
