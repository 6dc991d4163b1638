import { seqPosition } from './history.mjs';

/**
 * One project's tasks of a kind (agent tasks or capture jobs), oldest first by
 * seq, kept in step with the store so that a history page never walks every
 * task of every project.
 */
export class TaskIndex {
  constructor() {
    this.projects = new Map();
  }

  put(record, previous) {
    if (previous) this.remove(previous);
    let list = this.projects.get(record.projectId);
    if (!list) {
      list = [];
      this.projects.set(record.projectId, list);
    }
    list.splice(seqPosition(list, record.seq), 0, record);
  }

  remove(record) {
    const list = this.projects.get(record.projectId);
    if (!list) return;
    const at = seqPosition(list, record.seq);
    if (list[at]?.id !== record.id) return;
    list.splice(at, 1);
    if (list.length === 0) this.projects.delete(record.projectId);
  }

  /** The project's tasks, oldest first. */
  of(projectId) {
    return this.projects.get(projectId) ?? [];
  }
}
