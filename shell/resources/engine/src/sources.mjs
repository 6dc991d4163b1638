import { fingerprintFiles, screenSources } from './fingerprint.mjs';

/** The current source fingerprint of every screen, kept in memory. */
export class SourceTracker {
  constructor() {
    this.prints = new Map();
  }

  get(projectId, screenId) {
    return this.prints.get(projectId)?.get(screenId);
  }

  /** Hashes the project's screens again; answers the ids whose fingerprint changed. */
  async refresh(project) {
    if (project.imported || !project.root) return [];
    if (!this.prints.has(project.id)) this.prints.set(project.id, new Map());
    const known = this.prints.get(project.id);
    const changed = [];
    const fresh = new Map();
    for (const screen of project.config.screens) {
      const print = await fingerprintFiles(project.root, screenSources(project.config, screen));
      fresh.set(screen.id, print);
      if (known.get(screen.id) !== print) changed.push(screen.id);
    }
    this.prints.set(project.id, fresh);
    return changed;
  }

  forget(projectId) {
    this.prints.delete(projectId);
  }
}
