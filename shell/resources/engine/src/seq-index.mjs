import { seqPosition } from './history.mjs';

/**
 * Records grouped by keyOf(record), each group oldest first by seq, kept in
 * step with the store so that a page or a snapshot never walks every record.
 */
export class SeqIndex {
  constructor(keyOf) {
    this.keyOf = keyOf;
    this.groups = new Map();
  }

  put(record, previous) {
    if (previous) this.remove(previous);
    const key = this.keyOf(record);
    let group = this.groups.get(key);
    if (!group) {
      group = [];
      this.groups.set(key, group);
    }
    group.splice(seqPosition(group, record.seq), 0, record);
  }

  remove(record) {
    const key = this.keyOf(record);
    const group = this.groups.get(key);
    if (!group) return;
    const at = seqPosition(group, record.seq);
    if (group[at]?.id !== record.id) return;
    group.splice(at, 1);
    if (group.length === 0) this.groups.delete(key);
  }

  /** The group's records, oldest first. */
  of(key) {
    return this.groups.get(key) ?? [];
  }
}
