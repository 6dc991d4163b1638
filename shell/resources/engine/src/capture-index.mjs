import { SeqIndex } from './seq-index.mjs';

const stateKey = (capture) => `${capture.screenId}\u0000${capture.stateId}`;

/** Captures by project and screen state, each state's list oldest first. */
export class CaptureIndex {
  constructor() {
    this.projects = new Map();
  }

  put(capture, previous) {
    if (previous) this.remove(previous);
    let states = this.projects.get(capture.projectId);
    if (!states) {
      states = new SeqIndex(stateKey);
      this.projects.set(capture.projectId, states);
    }
    states.put(capture);
  }

  remove(capture) {
    const states = this.projects.get(capture.projectId);
    if (!states) return;
    states.remove(capture);
    if (states.groups.size === 0) this.projects.delete(capture.projectId);
  }

  /** Each screen state's captures of a project, oldest first; states in the order of their first capture. */
  states(projectId) {
    return [...(this.projects.get(projectId)?.groups.values() ?? [])].sort((a, b) => a[0].seq - b[0].seq);
  }

  /** One screen state's captures, oldest first. */
  history(projectId, screenId, stateId) {
    return this.projects.get(projectId)?.of(stateKey({ screenId, stateId })) ?? [];
  }
}
