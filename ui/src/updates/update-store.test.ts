import { afterEach, describe, expect, it, vi } from 'vitest';
import { desktopUpdateShell } from './desktop-updates';
import {
  canCheck,
  createUpdateStore,
  INITIAL_SNAPSHOT,
  restartLabel,
  type UpdateShell,
  type UpdateSnapshot,
} from './update-store';

const idle: UpdateSnapshot = { currentVersion: '0.2.5', checking: false, readyVersion: null };
const checking: UpdateSnapshot = { ...idle, checking: true };
const ready: UpdateSnapshot = { ...idle, readyVersion: '0.2.6' };
const oops = new Error('bridge closed');

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

/** A shell whose answers the test releases, recording every command sent. */
function fakeShell() {
  const sent: string[] = [];
  const status = deferred<UpdateSnapshot>();
  const checkAnswer = deferred<unknown>();
  let emit: (snapshot: UpdateSnapshot) => void = () => {};
  let listening = true;
  const shell: UpdateShell = {
    status: () => {
      sent.push('update_status');
      return status.promise;
    },
    listen: async (handler) => {
      emit = handler;
      return () => {
        listening = false;
      };
    },
    check: () => {
      sent.push('check_for_updates');
      return checkAnswer.promise;
    },
    restart: async () => {
      sent.push('restart_to_update');
      return null;
    },
  };
  return {
    shell,
    sent,
    status,
    checkAnswer,
    emit: (snapshot: UpdateSnapshot) => emit(snapshot),
    listening: () => listening,
  };
}

afterEach(() => vi.restoreAllMocks());

/** A store that has subscribed and asked for the status, which the test still holds. */
async function startedStore(fake: ReturnType<typeof fakeShell>) {
  const store = createUpdateStore(fake.shell);
  const started = store.start();
  await vi.waitFor(() => expect(fake.sent).toContain('update_status'));
  return { store, started };
}

describe('the update store', () => {
  it('sends one check for two presses before the first event, and both get its promise', async () => {
    const fake = fakeShell();
    const { store } = await startedStore(fake);
    const first = store.check();
    const second = store.check();
    expect(second).toBe(first);
    expect(fake.sent).toEqual(['update_status', 'check_for_updates']);
    fake.emit(checking);
    fake.checkAnswer.resolve(null);
    await first;
    await store.check();
    expect(fake.sent).toEqual(['update_status', 'check_for_updates']);
  });

  it('keeps an event that arrives while the first status call is under way', async () => {
    const fake = fakeShell();
    const { store, started } = await startedStore(fake);
    fake.emit(ready);
    fake.status.resolve(idle);
    await started;
    expect(store.snapshot()).toEqual(ready);
  });

  it('applies the status answer as a whole and notifies subscribers once per snapshot', async () => {
    const fake = fakeShell();
    const store = createUpdateStore(fake.shell);
    const heard = vi.fn();
    store.subscribe(heard);
    expect(store.snapshot()).toBe(INITIAL_SNAPSHOT);
    fake.status.resolve(idle);
    await store.start();
    await store.start();
    expect(store.snapshot()).toBe(idle);
    expect(fake.sent).toEqual(['update_status']);
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it('restarts only with a ready version', async () => {
    const fake = fakeShell();
    const { store } = await startedStore(fake);
    await store.restart();
    expect(fake.sent).toEqual(['update_status']);
    fake.emit(ready);
    await store.restart();
    expect(fake.sent).toEqual(['update_status', 'restart_to_update']);
  });

  it.each([
    ['Updater state unavailable', (s: UpdateShell) => (s.status = () => Promise.reject(oops))],
    ['Update check deferred', (s: UpdateShell) => (s.check = () => Promise.reject(oops))],
    ['Update restart deferred', (s: UpdateShell) => (s.restart = () => Promise.reject(oops))],
  ])('turns a failed shell call into the warning "%s"', async (warning, fail) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const fake = fakeShell();
    fail(fake.shell);
    fake.checkAnswer.resolve(null);
    fake.status.resolve(idle);
    const store = createUpdateStore(fake.shell);
    await store.start();
    await store.check();
    fake.emit(ready);
    await store.restart();
    expect(warn).toHaveBeenCalledWith(warning, oops);
  });

  it('once disposed ends its subscription and ignores later snapshots', async () => {
    const fake = fakeShell();
    const store = createUpdateStore(fake.shell);
    const heard = vi.fn();
    store.subscribe(heard);
    const started = store.start();
    store.dispose();
    fake.status.resolve(ready);
    await started;
    fake.emit(ready);
    expect(fake.listening()).toBe(false);
    expect(store.snapshot()).toBe(INITIAL_SNAPSHOT);
    expect(heard).not.toHaveBeenCalled();
  });
});

describe('what the update controls show', () => {
  it.each<[string, UpdateSnapshot, boolean, string | null, boolean, string]>([
    ['plain browser', INITIAL_SNAPSHOT, false, null, false, 'Development'],
    ['shell, before the first snapshot', INITIAL_SNAPSHOT, true, null, true, 'Development'],
    ['shell, idle', idle, true, null, true, '0.2.5'],
    ['shell, check running', checking, true, null, false, '0.2.5'],
    ['shell, update ready', ready, true, 'Restart to Update · 0.2.6', false, '0.2.5'],
  ])('%s', (_, snapshot, inShell, label, checkable, version) => {
    expect(restartLabel(snapshot)).toBe(label);
    expect(canCheck(snapshot, inShell)).toBe(checkable);
    expect(snapshot.currentVersion).toBe(version);
  });
});

describe('the desktop bridge adapter', () => {
  it('hands on well-formed update events and drops others with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    let deliver: (payload: unknown) => void = () => {};
    const shell = desktopUpdateShell({
      invoke: async () => ready,
      listen: (event, handler) => {
        expect(event).toBe('orvel-update');
        deliver = handler;
        return () => {};
      },
    });
    const heard = vi.fn();
    await shell.listen(heard);
    deliver({ currentVersion: '0.2.5', checking: 'yes', readyVersion: null });
    deliver(ready);
    expect(heard.mock.calls).toEqual([[ready]]);
    expect(warn).toHaveBeenCalledWith('Updater state unavailable', expect.anything());
    expect(await shell.status()).toEqual(ready);
  });
});
