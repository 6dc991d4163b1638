import crypto from 'node:crypto';
import { PUBLISHED } from './workspace.mjs';

// Records serialised between two turns of the event loop: a few milliseconds' work.
const RECORDS_PER_TURN = 1000;

const nextTurn = () => new Promise((resolve) => setImmediate(resolve));

/**
 * Workspace snapshots as JSON, one per revision and project scope. A stored
 * record is serialised once, when first shown, and its text reused: records
 * are replaced on change, never edited. The first snapshot of a large store
 * is serialised a slice at a time so that other requests are not held up.
 */
export class SnapshotCache {
  constructor(bootId) {
    this.bootId = bootId;
    this.entries = new Map();
    this.revision = -1;
    this.texts = new Map(Object.values(PUBLISHED).map((publish) => [publish, new WeakMap()]));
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

  /** Answers {body (a Buffer), etag} for the scope at `revision`; build() makes the snapshot of that revision. */
  get(revision, projectId, build) {
    if (revision !== this.revision) {
      this.entries.clear();
      this.revision = revision;
    }
    const key = projectId ?? '';
    let entry = this.entries.get(key);
    if (!entry) {
      entry = this.#serialise(build()).then((text) => ({
        body: Buffer.from(text),
        etag: this.etag(revision, projectId),
      }));
      if (this.entries.size >= 16) this.entries.clear();
      this.entries.set(key, entry);
      entry.catch(() => this.entries.get(key) === entry && this.entries.delete(key));
    }
    return entry;
  }

  async #serialise(snapshot) {
    const fields = [];
    let made = 0;
    for (const [name, value] of Object.entries(snapshot)) {
      const publish = PUBLISHED[name];
      if (!publish) {
        fields.push(`${JSON.stringify(name)}:${JSON.stringify(value)}`);
        continue;
      }
      const texts = this.texts.get(publish);
      const items = [];
      for (const record of value) {
        let text = texts.get(record);
        if (text === undefined) {
          text = JSON.stringify(publish(record));
          texts.set(record, text);
          made += 1;
          if (made % RECORDS_PER_TURN === 0) await nextTurn();
        }
        items.push(text);
      }
      fields.push(`${JSON.stringify(name)}:[${items.join(',')}]`);
    }
    return `{${fields.join(',')}}`;
  }
}
