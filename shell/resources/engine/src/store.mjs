import fs from 'node:fs';
import path from 'node:path';
import { writeFileAtomicSync } from './fsatomic.mjs';

export const COLLECTIONS = ['projects', 'captures', 'comments', 'jobs', 'batches', 'activities', 'positions'];

const SNAPSHOT = 'state.json';
const JOURNAL = 'journal.jsonl';

/**
 * Durable in-memory record store. Every commit is appended to a journal and
 * fsynced before it returns, so an answered write survives a kill -9; the
 * journal is folded into an atomically renamed snapshot once it grows.
 */
export class Store {
  constructor(dir, { compactBytes = 8 * 1024 * 1024 } = {}) {
    this.dir = dir;
    this.compactBytes = compactBytes;
    this.revision = 0;
    this.maxSeq = 0;
    this.data = new Map(COLLECTIONS.map((name) => [name, new Map()]));
    this.listeners = new Set();
    fs.mkdirSync(dir, { recursive: true });
    this.#load();
    this.fd = fs.openSync(path.join(dir, JOURNAL), 'a');
    this.journalBytes = fs.fstatSync(this.fd).size;
  }

  #load() {
    const snapshotFile = path.join(this.dir, SNAPSHOT);
    if (fs.existsSync(snapshotFile)) {
      const snapshot = JSON.parse(fs.readFileSync(snapshotFile, 'utf8'));
      this.revision = snapshot.revision;
      for (const name of COLLECTIONS) {
        for (const record of snapshot.collections[name] ?? []) this.#apply({ put: name, record });
      }
    }
    const journalFile = path.join(this.dir, JOURNAL);
    if (!fs.existsSync(journalFile)) return;
    const text = fs.readFileSync(journalFile, 'utf8');
    let offset = 0;
    while (offset < text.length) {
      const end = text.indexOf('\n', offset);
      if (end === -1) break;
      let entry;
      try {
        entry = JSON.parse(text.slice(offset, end));
      } catch {
        break;
      }
      if (entry.rev > this.revision) {
        for (const op of entry.ops) this.#apply(op);
        this.revision = entry.rev;
      }
      offset = end + 1;
    }
    // A torn tail is a write that was never answered: cut it so appends stay line-aligned.
    if (offset < Buffer.byteLength(text)) {
      const keep = Buffer.byteLength(text.slice(0, offset));
      fs.truncateSync(journalFile, keep);
    }
  }

  #apply(op) {
    if (op.put) {
      this.data.get(op.put).set(op.record.id, op.record);
      if (typeof op.record.seq === 'number' && op.record.seq > this.maxSeq) this.maxSeq = op.record.seq;
    } else if (op.del) {
      this.data.get(op.del).delete(op.id);
    }
  }

  nextSeq() {
    this.maxSeq += 1;
    return this.maxSeq;
  }

  get(collection, id) {
    return this.data.get(collection).get(id);
  }

  values(collection) {
    return this.data.get(collection).values();
  }

  size(collection) {
    return this.data.get(collection).size;
  }

  /** Applies the operations as one durable change and returns the new revision. */
  commit(ops = []) {
    const rev = this.revision + 1;
    const line = `${JSON.stringify({ rev, ops })}\n`;
    fs.writeSync(this.fd, line);
    fs.fsyncSync(this.fd);
    this.journalBytes += Buffer.byteLength(line);
    for (const op of ops) this.#apply(op);
    this.revision = rev;
    if (this.journalBytes > this.compactBytes) this.compact();
    for (const listener of this.listeners) listener(rev);
    return rev;
  }

  put(collection, record) {
    return this.commit([{ put: collection, record }]);
  }

  compact() {
    const collections = {};
    for (const name of COLLECTIONS) collections[name] = [...this.data.get(name).values()];
    writeFileAtomicSync(path.join(this.dir, SNAPSHOT), JSON.stringify({ revision: this.revision, collections }));
    fs.ftruncateSync(this.fd, 0);
    fs.fsyncSync(this.fd);
    this.journalBytes = 0;
  }

  onChange(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  close() {
    if (this.fd === undefined) return;
    fs.closeSync(this.fd);
    this.fd = undefined;
  }
}
