import fs from 'node:fs';
import fsp from 'node:fs/promises';
import path from 'node:path';
import { ApiFailure } from './errors.mjs';
import { syncDir } from './fsatomic.mjs';
import { COLLECTIONS, LEGACY_STATE, journalName, removeTempFiles } from './store/files.mjs';
import { loadState, readJournals } from './store/load.mjs';
import { writeState } from './store/state.mjs';

export { COLLECTIONS };

const NO_ROOM = new Set(['ENOSPC', 'EDQUOT', 'EFBIG']);

/** The system's words for a failed call: "file too large" from "EFBIG: file too large, write". */
function systemReason(error) {
  return /^[A-Z]+: (.+), \w+(?: '.*')?$/.exec(error.message)?.[1] ?? error.message;
}

/** The answer to a change that could not be made durable. */
export function saveFailure(error) {
  const reason = error.code === 'ENOSPC' || error.code === 'EDQUOT' ? 'the disk is full' : systemReason(error);
  return new ApiFailure(NO_ROOM.has(error.code) ? 507 : 500, `The engine could not save this change: ${reason}.`);
}

function writeAllSync(fd, buffer) {
  for (let done = 0; done < buffer.length;) done += fs.writeSync(fd, buffer, done, buffer.length - done);
}

const fsync = (fd) => new Promise((resolve, reject) => fs.fsync(fd, (error) => (error ? reject(error) : resolve())));

/**
 * Durable in-memory record store. Every commit is written to the newest
 * journal before it returns, and a write that fails is cut from the journal
 * and never applied. Flushing to disk runs off the event loop: one fsync
 * covers every commit written since the last, and durable(revision) settles
 * once a revision is on disk; callers answer a change only then, and change
 * listeners hear only of durable revisions. Once a journal grows past
 * `compactBytes`, commits move to a fresh journal while the state is written
 * out a chunk at a time; the folded journals then go. Indexes ({collection:
 * {put(record, previous), remove(record)}}) follow every change.
 */
export class Store {
  /**
   * Opens a store folder. `journals` are its journals as readJournals found
   * them, when they were checked earlier; they are read here otherwise.
   */
  static async open(dir, { compactBytes = 8 * 1024 * 1024, log = () => {}, indexes = {}, journals } = {}) {
    const found = journals ?? (await readJournals(dir));
    fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
    await removeTempFiles(dir);
    const store = new Store(dir, { compactBytes, log, indexes });
    let revision = await loadState(dir, (op) => store.#apply(op));
    for (const entry of found.entries) {
      if (entry.rev <= revision) continue;
      for (const op of entry.ops) store.#apply(op);
      revision = entry.rev;
    }
    for (const { file, keep } of found.cuts) {
      const size = fs.statSync(file).size;
      fs.truncateSync(file, keep);
      log(`cut ${size - keep} bytes of a write that never finished from the end of ${file}`);
    }
    store.revision = revision;
    store.durableRevision = revision;
    store.journals = found.journals.map((journal) => journal.number);
    store.#openJournal(store.journals.at(-1) ?? 1);
    return store;
  }

  constructor(dir, { compactBytes, log, indexes }) {
    this.dir = dir;
    this.compactBytes = compactBytes;
    this.log = log;
    this.indexes = indexes;
    this.revision = 0;
    this.maxSeq = 0;
    this.data = new Map(COLLECTIONS.map((name) => [name, new Map()]));
    this.listeners = new Set();
    this.journals = [];
    this.compaction = null;
    this.broken = null;
    this.durableRevision = 0;
  }

  // Journals that commits moved away from, kept open until their last lines are flushed.
  #retired = [];
  // Set while a new journal's name is not yet flushed into its folder.
  #newName = false;
  #flushing = null;
  #waiters = [];

  #apply(op) {
    const name = op.put ?? op.del;
    const records = this.data.get(name);
    const index = this.indexes[name];
    if (op.put !== undefined) {
      const previous = records.get(op.record.id);
      records.set(op.record.id, op.record);
      index?.put(op.record, previous);
      if (typeof op.record.seq === 'number' && op.record.seq > this.maxSeq) this.maxSeq = op.record.seq;
      return;
    }
    const previous = records.get(op.id);
    if (!previous) return;
    records.delete(op.id);
    index?.remove(previous);
  }

  #openJournal(number) {
    const fd = fs.openSync(path.join(this.dir, journalName(number)), 'a', 0o600);
    // The new name must be durable before a write in it counts as durable.
    this.#newName = true;
    if (this.fd !== undefined) this.#retired.push(this.fd);
    this.fd = fd;
    this.journalBytes = fs.fstatSync(fd).size;
    if (!this.journals.includes(number)) this.journals.push(number);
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

  /**
   * Applies the operations as one change and returns the new revision, which
   * durable() then waits for. Throws an ApiFailure, changing nothing, when
   * the change cannot be written.
   */
  commit(ops = []) {
    if (this.broken) throw this.broken;
    const rev = this.revision + 1;
    const line = Buffer.from(`${JSON.stringify({ rev, ops })}\n`);
    try {
      writeAllSync(this.fd, line);
    } catch (error) {
      this.#cutBack();
      throw saveFailure(error);
    }
    this.journalBytes += line.length;
    for (const op of ops) this.#apply(op);
    this.revision = rev;
    this.#flushing ??= this.#flush();
    if (this.journalBytes > this.compactBytes && !this.compaction && !this.broken) {
      this.compact().catch((error) =>
        this.log(`the store could not be compacted, its journals stay: ${error.message}`),
      );
    }
    return rev;
  }

  /**
   * Settles once `revision` (the newest by default) is on disk; fails with
   * the store's ApiFailure when it never will be.
   */
  durable(revision = this.revision) {
    if (revision <= this.durableRevision) return Promise.resolve();
    if (this.broken) return Promise.reject(this.broken);
    return new Promise((resolve, reject) => this.#waiters.push({ revision, resolve, reject }));
  }

  /**
   * Flushes in rounds until every written revision is durable: each round
   * covers whatever was written before it began, so writes that come during
   * one fsync share the next.
   */
  async #flush() {
    // Commits made in this same turn join the first round.
    await null;
    for (;;) {
      if (this.durableRevision >= this.revision || this.broken) {
        this.#flushing = null;
        return;
      }
      const target = this.revision;
      const { fd } = this;
      const retired = this.#retired.splice(0);
      const newName = this.#newName;
      this.#newName = false;
      try {
        // Older journals first, so that a later change is never on disk without an earlier one.
        for (const old of retired) await fsync(old);
        if (newName) await syncDir(this.dir);
        await fsync(fd);
      } catch (error) {
        this.#fail(
          new ApiFailure(
            500,
            `The engine could not save this change: its journal could not be flushed to disk (${systemReason(error)}). It takes no more changes until it restarts.`,
          ),
        );
        this.#flushing = null;
        return;
      }
      for (const old of retired) fs.closeSync(old);
      this.durableRevision = target;
      const settled = this.#waiters.filter((waiter) => waiter.revision <= target);
      this.#waiters = this.#waiters.filter((waiter) => waiter.revision > target);
      for (const waiter of settled) waiter.resolve();
      for (const listener of this.listeners) listener(target);
    }
  }

  /** Takes no more writes; every change not yet durable is answered with `failure`. */
  #fail(failure) {
    this.broken ??= failure;
    this.log(failure.message);
    for (const waiter of this.#waiters.splice(0)) waiter.reject(failure);
  }

  /** After a failed write the journal goes back to its last whole entry; if it cannot, it takes no more. */
  #cutBack() {
    try {
      fs.ftruncateSync(this.fd, this.journalBytes);
      fs.fsyncSync(this.fd);
    } catch (error) {
      this.#fail(
        new ApiFailure(
          500,
          `The engine cannot save changes until it restarts: its journal could not be mended after a failed write (${systemReason(error)}).`,
        ),
      );
    }
  }

  put(collection, record) {
    return this.commit([{ put: collection, record }]);
  }

  /** Folds the journals into a new state file; one compaction runs at a time. */
  compact() {
    this.compaction ??= this.#fold().finally(() => {
      this.compaction = null;
    });
    return this.compaction;
  }

  async #fold() {
    const revision = this.revision;
    const lists = COLLECTIONS.map((name) => [name, [...this.data.get(name).values()]]);
    const folded = [...this.journals];
    this.#openJournal(folded.at(-1) + 1);
    await writeState(this.dir, revision, lists);
    for (const number of folded) await fsp.rm(path.join(this.dir, journalName(number)), { force: true });
    this.journals = this.journals.filter((number) => !folded.includes(number));
    await fsp.rm(path.join(this.dir, LEGACY_STATE), { force: true });
  }

  onChange(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  async close() {
    await this.compaction?.catch(() => {});
    while (this.#flushing) await this.#flushing;
    if (this.fd === undefined) return;
    for (const fd of [...this.#retired.splice(0), this.fd]) fs.closeSync(fd);
    this.fd = undefined;
  }
}
