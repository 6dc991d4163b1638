import { SeqIndex } from './seq-index.mjs';

/** One project's tasks of a kind (agent tasks or capture jobs), oldest first by seq. */
export class TaskIndex extends SeqIndex {
  constructor() {
    super((task) => task.projectId);
  }
}
