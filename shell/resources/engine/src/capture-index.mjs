const stateKey = (capture) => `${capture.screenId}\u0000${capture.stateId}`;

/**
 * Captures by project and screen state, each state's list oldest first, kept
 * in step with the store so that a snapshot or a history page never walks
 * every capture.
 */
export class CaptureIndex {
  constructor() {
    this.projects = new Map();
  }

  put(capture, previous) {
    if (previous) this.remove(previous);
    let states = this.projects.get(capture.projectId);
    if (!states) {
      states = new Map();
      this.projects.set(capture.projectId, states);
    }
    const key = stateKey(capture);
    let list = states.get(key);
    if (!list) {
      list = [];
      states.set(key, list);
    }
    // New captures carry the highest seq: the walk back from the end is nearly always empty.
    let at = list.length;
    while (at > 0 && list[at - 1].seq > capture.seq) at -= 1;
    list.splice(at, 0, capture);
  }

  remove(capture) {
    const states = this.projects.get(capture.projectId);
    const key = stateKey(capture);
    const list = states?.get(key);
    const at = list ? list.findIndex((entry) => entry.id === capture.id) : -1;
    if (at === -1) return;
    list.splice(at, 1);
    if (list.length === 0) states.delete(key);
    if (states.size === 0) this.projects.delete(capture.projectId);
  }

  /** Each screen state's captures of a project, oldest first; states in the order of their first capture. */
  states(projectId) {
    return [...(this.projects.get(projectId)?.values() ?? [])].sort((a, b) => a[0].seq - b[0].seq);
  }

  /** One screen state's captures, oldest first. */
  history(projectId, screenId, stateId) {
    return this.projects.get(projectId)?.get(stateKey({ screenId, stateId })) ?? [];
  }
}
