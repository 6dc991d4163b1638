import fs from 'node:fs';
import path from 'node:path';

/**
 * Watches the folders that hold a project's sources. A path's events settle
 * for `settleMs`; the project then waits for `quietMs` without new settled
 * changes before it reports the changed paths once.
 */
export class ProjectWatcher {
  constructor(project, onChange, { settleMs = 400, quietMs = 1200 } = {}) {
    this.onChange = onChange;
    this.settleMs = settleMs;
    this.quietMs = quietMs;
    this.watchers = [];
    this.settling = new Map();
    this.pending = new Set();
    this.quietTimer = null;
    const { config, root } = project;
    const targets = [...config.screens.flatMap((s) => s.files), ...config.sharedFiles, ...config.sourceRoots];
    const folders = new Set();
    for (const target of targets) {
      const full = path.resolve(root, target);
      let folder = path.dirname(full);
      try {
        if (fs.statSync(full).isDirectory()) folder = full;
      } catch {
        // a missing file is watched through its folder, so that creating it counts
      }
      folders.add(folder);
    }
    for (const folder of folders) {
      try {
        const watcher = fs.watch(folder, { persistent: false }, (_, name) =>
          this.#event(name ? path.join(folder, name.toString()) : folder),
        );
        watcher.on('error', () => watcher.close());
        this.watchers.push(watcher);
      } catch {
        // folder missing: nothing to watch there until the configuration changes
      }
    }
  }

  #event(file) {
    clearTimeout(this.settling.get(file));
    this.settling.set(
      file,
      setTimeout(() => {
        this.settling.delete(file);
        this.pending.add(file);
        clearTimeout(this.quietTimer);
        this.quietTimer = setTimeout(() => this.#flush(), this.quietMs);
      }, this.settleMs),
    );
  }

  #flush() {
    if (this.settling.size > 0) return;
    const paths = [...this.pending];
    this.pending.clear();
    if (paths.length > 0) this.onChange(paths);
  }

  close() {
    for (const watcher of this.watchers) watcher.close();
    for (const timer of this.settling.values()) clearTimeout(timer);
    clearTimeout(this.quietTimer);
    this.watchers = [];
  }
}
