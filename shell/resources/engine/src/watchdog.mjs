import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { withoutCaBundle } from './ca-bundle.mjs';

const SCRIPT = fileURLToPath(new URL('./watchdog-process.mjs', import.meta.url));

/**
 * A helper process, in a process group of its own, that outlives the engine
 * only long enough to end the process groups it was told about. Started with
 * the first group.
 */
export class GroupWatchdog {
  constructor(log = () => {}) {
    this.log = log;
    this.child = null;
  }

  #send(line) {
    if (!this.child) {
      this.child = spawn(process.execPath, [SCRIPT], {
        detached: true,
        stdio: ['pipe', 'ignore', 'ignore'],
        env: withoutCaBundle(),
      });
      this.child.on('error', (error) => this.log(`the agent watchdog could not start: ${error.message}`));
      this.child.stdin.on('error', () => {});
      this.child.on('exit', () => {
        this.child = null;
      });
      this.child.unref();
    }
    this.child.stdin.write(`${line}\n`);
  }

  watch(group) {
    this.#send(`+${group}`);
  }

  forget(group) {
    if (this.child) this.#send(`-${group}`);
  }

  close() {
    this.child?.stdin.end();
  }
}
