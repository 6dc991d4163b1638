import crypto from 'node:crypto';
import { PUBLISHED } from './workspace.mjs';

// Records serialised between two turns of the event loop: a few milliseconds' work.
const RECORDS_PER_TURN = 1000;
// Project scopes whose snapshots and lists are kept; more are made again when asked.
const SCOPES = 16;

const nextTurn = () => new Promise((resolve) => setImmediate(resolve));
const sameRecords = (a, b) => a.length === b.length && a.every((record, i) => record === b[i]);

/**
 * Workspace snapshots as JSON, one per revision and project scope, kept as the
 * encoded fields of the snapshot object so that an answer reuses every list
 * that did not change. A stored record is serialised once, when first shown:
 * records are replaced on change, never edited. A large first snapshot is
 * serialised a slice at a time so that other requests are not held up.
 */
export class SnapshotCache {
  constructor(bootId) {
    this.bootId = bootId;
    this.entries = new Map();
    this.revision = -1;
    this.texts = new Map(Object.values(PUBLISHED).map((publish) => [publish, new WeakMap()]));
    this.lists = new Map();
  }

  /** The ETag of a scope's snapshot at a revision, known without building it. */
  etag(revision, projectId) {
    const digest = crypto
      .createHash('sha1')
      .update(projectId ?? '')
      .digest('hex')
      .slice(0, 12);
    return `"${this.bootId}-${revision}-${digest}"`;
  }

  /**
   * Answers {chunks (Buffers that make up the JSON body, in order), length,
   * etag} for the scope at `revision`; build() makes the snapshot of that revision.
   */
  get(revision, projectId, build) {
    if (revision !== this.revision) {
      this.entries.clear();
      this.revision = revision;
    }
    const key = projectId ?? '';
    let entry = this.entries.get(key);
    if (!entry) {
      entry = this.#encode(key, build()).then((chunks) => ({
        chunks,
        length: chunks.reduce((sum, chunk) => sum + chunk.length, 0),
        etag: this.etag(revision, projectId),
      }));
      if (this.entries.size >= SCOPES) this.entries.clear();
      this.entries.set(key, entry);
      entry.catch(() => this.entries.get(key) === entry && this.entries.delete(key));
    }
    return entry;
  }

  async #encode(key, snapshot) {
    if (!this.lists.has(key) && this.lists.size >= SCOPES) this.lists.clear();
    const lists = this.lists.get(key) ?? new Map();
    this.lists.set(key, lists);
    const chunks = [];
    for (const [name, value] of Object.entries(snapshot)) {
      const head = `${chunks.length === 0 ? '{' : ','}${JSON.stringify(name)}:`;
      const publish = PUBLISHED[name];
      if (!publish) {
        chunks.push(Buffer.from(head + JSON.stringify(value)));
        continue;
      }
      let list = lists.get(name);
      if (!list || !sameRecords(list.records, value)) {
        list = { records: value, json: Buffer.from(`[${(await this.#texts(publish, value)).join(',')}]`) };
        lists.set(name, list);
      }
      chunks.push(Buffer.from(head), list.json);
    }
    chunks.push(Buffer.from('}'));
    return chunks;
  }

  async #texts(publish, records) {
    const texts = this.texts.get(publish);
    const items = [];
    let made = 0;
    for (const record of records) {
      let text = texts.get(record);
      if (text === undefined) {
        text = JSON.stringify(publish(record));
        texts.set(record, text);
        made += 1;
        if (made % RECORDS_PER_TURN === 0) await nextTurn();
      }
      items.push(text);
    }
    return items;
  }
}
