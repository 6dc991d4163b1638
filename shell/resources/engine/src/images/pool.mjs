import { Worker } from 'node:worker_threads';

/**
 * Up to `size` image workers, started when work comes and ended after
 * `idleMs` without any, since each holds its own heap; tasks wait in order
 * for a free one.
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
    const worker = new Worker(new URL('./worker.mjs', import.meta.url));
    worker.unref();
    worker.on('message', ({ id, result, error }) => {
      const task = this.pending.get(id);
      this.pending.delete(id);
      if (error) task.reject(new Error(error));
      else task.resolve(result);
      this.#release(worker);
    });
    worker.on('error', (error) => {
      for (const [id, task] of this.pending) {
        if (task.worker === worker) {
          this.pending.delete(id);
          task.reject(error);
        }
      }
      this.#forget(worker);
      if (!this.closed && this.queue.length > 0) this.#spawn();
    });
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
      worker.terminate();
    }, this.idleMs);
    worker.idleTimer.unref();
  }

  #start(worker, task) {
    clearTimeout(worker.idleTimer);
    task.worker = worker;
    this.pending.set(task.id, task);
    worker.postMessage({ id: task.id, op: task.op, args: task.args });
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
    for (const worker of this.workers) clearTimeout(worker.idleTimer);
    await Promise.all(this.workers.map((worker) => worker.terminate()));
  }
}
