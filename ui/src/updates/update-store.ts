import { z } from 'zod';

/** The shell's update status snapshot. */
export const updateSnapshotSchema = z.object({
  currentVersion: z.string(),
  checking: z.boolean(),
  readyVersion: z.string().nullable(),
});
export type UpdateSnapshot = z.infer<typeof updateSnapshotSchema>;

/** Stands until the shell's first snapshot arrives, and for good in a plain browser. */
export const INITIAL_SNAPSHOT: UpdateSnapshot = {
  currentVersion: 'Development',
  checking: false,
  readyVersion: null,
};

/** What the store needs from the shell: its three update commands and its update event. */
export interface UpdateShell {
  status(): Promise<UpdateSnapshot>;
  listen(handler: (snapshot: UpdateSnapshot) => void): Promise<() => void>;
  check(): Promise<unknown>;
  restart(): Promise<unknown>;
}

export interface UpdateStore {
  /** The same object until the next snapshot is applied. */
  snapshot(): UpdateSnapshot;
  subscribe(listener: () => void): () => void;
  start(): Promise<void>;
  check(): Promise<void>;
  restart(): Promise<void>;
  dispose(): void;
}

export function restartLabel(snapshot: UpdateSnapshot): string | null {
  return snapshot.readyVersion ? `Restart to Update · ${snapshot.readyVersion}` : null;
}

/** Whether "Check for Updates" can be pressed. */
export function canCheck(snapshot: UpdateSnapshot, inShell: boolean): boolean {
  return inShell && !snapshot.checking && restartLabel(snapshot) === null;
}

export function createUpdateStore(shell: UpdateShell): UpdateStore {
  let current = INITIAL_SNAPSHOT;
  let changes = 0;
  let started = false;
  let disposed = false;
  let stopListening: (() => void) | null = null;
  let inFlight: Promise<void> | null = null;
  const listeners = new Set<() => void>();

  const apply = (snapshot: UpdateSnapshot) => {
    if (disposed) return;
    changes += 1;
    current = snapshot;
    for (const listener of [...listeners]) listener();
  };

  return {
    snapshot: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async start() {
      if (started) return;
      started = true;
      try {
        const stop = await shell.listen(apply);
        if (disposed) {
          stop();
          return;
        }
        stopListening = stop;
        // An event that arrives while the status is on its way is newer than the answer.
        const seen = changes;
        const status = await shell.status();
        if (changes === seen) apply(status);
      } catch (error) {
        console.warn('Updater state unavailable', error);
      }
    },
    check() {
      if (inFlight) return inFlight;
      if (current.checking || current.readyVersion) return Promise.resolve();
      const running = shell.check().then(
        () => undefined,
        (error: unknown) => console.warn('Update check deferred', error),
      );
      inFlight = running.finally(() => {
        inFlight = null;
      });
      return inFlight;
    },
    async restart() {
      if (!current.readyVersion) return;
      try {
        await shell.restart();
      } catch (error) {
        console.warn('Update restart deferred', error);
      }
    },
    dispose() {
      disposed = true;
      stopListening?.();
      stopListening = null;
      listeners.clear();
    },
  };
}
