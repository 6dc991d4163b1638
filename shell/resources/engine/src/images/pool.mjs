import os from 'node:os';
import { fork } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { withoutCaBundle } from '../ca-bundle.mjs';

const WORKER = fileURLToPath(new URL('./worker.mjs', import.meta.url));
// Below the engine's own priority: decoding yields the processor to the loop that answers requests.
const NICENESS = 5;

/**
 * Up to `size` image processes, started when work comes and ended after
 * `idleMs` without any: a process gives all its memory back when it ends,
 * where a worker thread's would stay with the engine. Tasks wait in order
 * for a free process.
 */
export class WorkerPool {
  constructor(size, { idleMs = 15000 } = {}) {
    this.size = size;
    this.idleMs = idleMs;
    this.idle = [];
    this.queue = [];
    this.pending = new Map();
    this.nextId = 1;
    this.workers = [];
    this.closed = false;
  }

  #spawn() {
    // Structured clone carries a sheet's PNG as bytes, not as JSON.
    const worker = fork(WORKER, [], {
      stdio: ['ignore', 'inherit', 'inherit', 'ipc'],
      execArgv: [],
      env: withoutCaBundle(),
      serialization: 'advanced',
    });
    try {
      os.setPriority(worker.pid, NICENESS);
    } catch {
      // Not allowed here: the work still gets done, only less politely.
    }
    worker.on('message', ({ id, result, error }) => {
      const task = this.pending.get(id);
      this.pending.delete(id);
      if (error) task.reject(new Error(error));
      else task.resolve(result);
      this.#release(worker);
    });
    const ended = (reason) => {
      if (!this.workers.includes(worker)) return;
      this.#forget(worker);
      for (const [id, task] of this.pending) {
        if (task.worker !== worker) continue;
        this.pending.delete(id);
        task.reject(new Error(`The image process ended unexpectedly (${reason}).`));
      }
      if (!this.closed && this.queue.length > 0) this.#spawn();
    };
    worker.on('error', (error) => ended(error.message));
    worker.on('exit', (code, signal) => ended(signal ?? `exit status ${code}`));
    this.workers.push(worker);
    this.#release(worker);
  }

  #forget(worker) {
    clearTimeout(worker.idleTimer);
    this.workers = this.workers.filter((w) => w !== worker);
    this.idle = this.idle.filter((w) => w !== worker);
  }

  #release(worker) {
    const next = this.queue.shift();
    if (next) {
      this.#start(worker, next);
      return;
    }
    this.idle.push(worker);
    worker.idleTimer = setTimeout(() => {
      this.#forget(worker);
      worker.kill();
    }, this.idleMs);
    worker.idleTimer.unref();
  }

  #start(worker, task) {
    clearTimeout(worker.idleTimer);
    task.worker = worker;
    this.pending.set(task.id, task);
    worker.send({ id: task.id, op: task.op, args: task.args });
  }

  run(op, args) {
    return new Promise((resolve, reject) => {
      const task = { id: this.nextId++, op, args, resolve, reject };
      const worker = this.idle.pop();
      if (worker) {
        this.#start(worker, task);
        return;
      }
      this.queue.push(task);
      if (this.workers.length < this.size && !this.closed) this.#spawn();
    });
  }

  async close() {
    this.closed = true;
    const exits = this.workers.map((worker) => new Promise((resolve) => worker.once('exit', resolve)));
    for (const worker of this.workers) {
      clearTimeout(worker.idleTimer);
      worker.kill();
    }
    await Promise.all(exits);
  }
}
