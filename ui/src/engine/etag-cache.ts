export interface EtagEntry {
  etag: string | null;
  data: unknown;
}

/**
 * Conditional-GET cache keyed by path with query. It never evicts single entries: storing
 * into a full cache empties it first, which is cheap and keeps the rule easy to reason about.
 */
export class EtagCache {
  private readonly entries = new Map<string, EtagEntry>();

  constructor(private readonly capacity = 8) {}

  get(path: string): EtagEntry | undefined {
    return this.entries.get(path);
  }

  store(path: string, entry: EtagEntry): void {
    if (this.entries.size >= this.capacity) this.entries.clear();
    this.entries.set(path, entry);
  }

  delete(path: string): void {
    this.entries.delete(path);
  }

  clear(): void {
    this.entries.clear();
  }

  paths(): string[] {
    return [...this.entries.keys()];
  }
}
