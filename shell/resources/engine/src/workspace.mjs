import crypto from 'node:crypto';
import { publicRecord, publicJob } from './records.mjs';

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

/**
 * Builds the workspace snapshot from plain lists. Inputs: all projects (in
 * order), the records of the store, captureStates(projectId) (each screen
 * state's captures, oldest first) and fingerprint(projectId, screenId).
 */
export function buildSnapshot(
  { revision, projects, captureStates, comments, jobs, batches, activities, positions, fingerprint },
  projectId,
) {
  const scope = scopeProject(projects, projectId);
  const snapshot = {
    revision,
    projects: projects.map(publicRecord),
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
  const newest = newestCaptureByScreen(states);
  const placed = new Map(positions.filter(own).map((entry) => [entry.screenId, { x: entry.x, y: entry.y }]));
  snapshot.screens = scope.config.screens.map((screen) => {
    const record = {
      ...screen,
      projectId: scope.id,
      stale: isStale(fingerprint(scope.id, screen.id), newest.get(screen.id)),
      previewRevision: null,
    };
    if (placed.has(screen.id)) record.lightTablePosition = placed.get(screen.id);
    return record;
  });
  for (const list of states) {
    for (const capture of list.slice(-CAPTURES_PER_STATE)) snapshot.captures.push(publicRecord(capture));
  }
  snapshot.comments = comments.filter(own).sort(bySeq).map(publicRecord);
  snapshot.batches = newestBySeq(batches.filter(own), TASKS_IN_SNAPSHOT).map(publicJob);
  snapshot.jobs = newestBySeq(jobs.filter(own), TASKS_IN_SNAPSHOT).map(publicJob);
  snapshot.activities = newestBySeq(activities.filter(own), ACTIVITIES_IN_SNAPSHOT).map(publicRecord);
  return snapshot;
}

/** Serialised snapshots, made once per revision and project scope. */
export class SnapshotCache {
  constructor(bootId) {
    this.bootId = bootId;
    this.entries = new Map();
    this.revision = -1;
  }

  get(revision, projectId, build) {
    if (revision !== this.revision) {
      this.entries.clear();
      this.revision = revision;
    }
    const key = projectId ?? '';
    let entry = this.entries.get(key);
    if (!entry) {
      const body = JSON.stringify(build());
      const digest = crypto.createHash('sha1').update(key).digest('hex').slice(0, 12);
      entry = { body, etag: `"${this.bootId}-${revision}-${digest}"` };
      if (this.entries.size >= 16) this.entries.clear();
      this.entries.set(key, entry);
    }
    return entry;
  }
}
