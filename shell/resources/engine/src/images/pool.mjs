import { Worker } from 'node:worker_threads';

/** A fixed set of image workers; tasks wait in order for a free one. */
export class WorkerPool {
  constructor(size) {
    this.idle = [];
    this.queue = [];
    this.pending = new Map();
    this.nextId = 1;
    this.workers = [];
    for (let i = 0; i < size; i += 1) this.#spawn();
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
      this.workers = this.workers.filter((w) => w !== worker);
      this.idle = this.idle.filter((w) => w !== worker);
      if (!this.closed) this.#spawn();
    });
    this.workers.push(worker);
    this.#release(worker);
  }

  #release(worker) {
    const next = this.queue.shift();
    if (next) this.#start(worker, next);
    else this.idle.push(worker);
  }

  #start(worker, task) {
    task.worker = worker;
    this.pending.set(task.id, task);
    worker.postMessage({ id: task.id, op: task.op, args: task.args });
  }

  run(op, args) {
    return new Promise((resolve, reject) => {
      const task = { id: this.nextId++, op, args, resolve, reject };
      const worker = this.idle.shift();
      if (worker) this.#start(worker, task);
      else this.queue.push(task);
    });
  }

  async close() {
    this.closed = true;
    await Promise.all(this.workers.map((worker) => worker.terminate()));
  }
}
