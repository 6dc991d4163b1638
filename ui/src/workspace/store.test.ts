import { describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../lib/storage';
import { rawSnapshot } from '../test-support/fixtures';
import type { Capture } from './records';
import { createWorkspaceStore, runStoreAction } from './store';

/** A conditional GET whose answers the test releases one by one. */
function gate() {
  const calls: { path: string; resolve: (v: unknown) => void; reject: (e: unknown) => void }[] = [];
  const getCached = vi.fn(
    (path: string) =>
      new Promise<unknown>((resolve, reject) => {
        calls.push({ path, resolve, reject });
      }),
  );
  return { getCached, calls };
}

function storeWith(stored: Record<string, string> = {}) {
  const net = gate();
  const storage = memoryStorage(stored);
  const store = createWorkspaceStore({ getCached: net.getCached, storage });
  return { store, storage, net };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

const capture = (screenId: string, stateId: string): Capture => ({
  id: `${screenId}-${stateId}`,
  projectId: 'shop',
  screenId,
  stateId,
  status: 'captured',
  changed: false,
  createdAt: '2026-01-01T00:00:00Z',
  sourceRevision: 'abc',
  platform: 'ios',
  device: '',
  locale: 'en-US',
});

describe('refresh', () => {
  it('runs one more pass for any number of calls during a pass, and all callers wait for it', async () => {
    const { store, net } = storeWith({ 'orvel.project': 'shop' });
    const first = store.getState().refresh();
    const later = Array.from({ length: 5 }, () => store.getState().refresh());
    const settled = vi.fn();
    Promise.all([first, ...later]).then(settled);

    net.calls[0].resolve(rawSnapshot());
    await flush();
    expect(net.calls).toHaveLength(2);
    expect(settled).not.toHaveBeenCalled();
    net.calls[1].resolve(rawSnapshot({ revision: 2 }));
    await flush();
    expect(settled).toHaveBeenCalled();
    expect(net.calls).toHaveLength(2);
    expect(net.calls[0].path).toBe('/workspace?projectId=shop');
    expect(store.getState().data.revision).toBe(2);

    store.getState().refresh();
    expect(net.calls).toHaveLength(3);
  });

  it('drops a snapshot fetched for a project that is no longer current', async () => {
    const { store, net } = storeWith({ 'orvel.project': 'shop' });
    store.getState().refresh();
    const switching = store.getState().selectProject('bank');
    net.calls[0].resolve(rawSnapshot({ revision: 7 }));
    await flush();
    expect(store.getState().data.revision).toBe(0);
    expect(net.calls[1].path).toBe('/workspace?projectId=bank');
    net.calls[1].resolve(rawSnapshot({ revision: 8 }));
    await switching;
    expect(store.getState()).toMatchObject({ projectId: 'bank', workspaceProjectId: 'bank' });
    expect(store.getState().data.revision).toBe(8);
  });

  it('falls back to the first project without touching the stored project', async () => {
    const { store, net, storage } = storeWith({ 'orvel.project': 'gone' });
    const done = store.getState().refresh();
    net.calls[0].resolve(rawSnapshot());
    await done;
    expect(store.getState()).toMatchObject({
      projectId: 'shop',
      workspaceProjectId: 'shop',
      loaded: true,
    });
    expect(storage.read('orvel.project')).toBe('gone');

    const none = storeWith();
    const empty = none.store.getState().refresh();
    expect(none.net.calls[0].path).toBe('/workspace');
    none.net.calls[0].resolve(rawSnapshot({ projects: [], screens: [] }));
    await empty;
    expect(none.store.getState().projectId).toBeNull();
  });

  it('unselects a screen that disappeared and closes its panel', async () => {
    const view = JSON.stringify({ selectedScreen: 'cart', panel: 'screen' });
    const { store, net } = storeWith({ 'orvel.project': 'shop', 'orvel.view.shop': view });
    const first = store.getState().refresh();
    net.calls[0].resolve(rawSnapshot());
    await first;
    expect(store.getState()).toMatchObject({ selectedScreen: 'cart', panel: 'screen' });

    const second = store.getState().refresh();
    net.calls[1].resolve(
      rawSnapshot({ screens: [{ id: 'home', projectId: 'shop', title: 'Home' }] }),
    );
    await second;
    expect(store.getState()).toMatchObject({ selectedScreen: null, panel: null });
  });

  it('keeps the last snapshot and reports the failure, and the next success clears it', async () => {
    const { store, net } = storeWith({ 'orvel.project': 'shop' });
    const first = store.getState().refresh();
    net.calls[0].resolve(rawSnapshot());
    await first;
    const data = store.getState().data;

    const failing = store.getState().refresh();
    net.calls[1].reject(new Error('The workspace could not refresh. Try again.'));
    await failing;
    expect(store.getState()).toMatchObject({
      data,
      error: 'The workspace could not refresh. Try again.',
      loaded: true,
    });

    const unreadable = store.getState().refresh();
    net.calls[2].resolve({ projects: 'many' });
    await unreadable;
    expect(store.getState().error).toMatch(/cannot be read/);

    const recovered = store.getState().refresh();
    net.calls[3].resolve(rawSnapshot());
    await recovered;
    expect(store.getState().error).toBeNull();
  });

  it('keeps the very same data for a 304 and for an equal 200, and tells no subscriber of a change', async () => {
    const { store, net } = storeWith({ 'orvel.project': 'shop' });
    const cached = rawSnapshot();
    const first = store.getState().refresh();
    net.calls[0].resolve(cached);
    await first;
    const data = store.getState().data;
    const seen = vi.fn();
    store.subscribe((state, before) => {
      if (state.data !== before.data || state.projectId !== before.projectId) seen();
    });

    // The ETag cache answers a 304 with the object it cached; a 200 brings a new, equal one.
    for (const answer of [cached, rawSnapshot(), cached, rawSnapshot()]) {
      const again = store.getState().refresh();
      net.calls.at(-1)!.resolve(answer);
      await again;
      expect(store.getState().data).toBe(data);
    }
    expect(seen).not.toHaveBeenCalled();

    const moved = store.getState().refresh();
    net.calls.at(-1)!.resolve(rawSnapshot({ revision: 2 }));
    await moved;
    expect(store.getState().data).not.toBe(data);
    expect(store.getState().data.screens).toBe(data.screens);
  });
});

describe('selectProject', () => {
  it('stores the old view state, reads the new one and resets the selection', async () => {
    const { store, net, storage } = storeWith({
      'orvel.project': 'shop',
      'orvel.view.bank': JSON.stringify({ search: 'login', panel: 'activity' }),
      'orvel.chosen.bank': JSON.stringify({ login: 'error' }),
    });
    store.getState().update({ search: 'cart', selectedComments: ['c1'] });
    const switching = store.getState().selectProject('bank');
    expect(JSON.parse(storage.read('orvel.view.shop') ?? '')).toMatchObject({ search: 'cart' });
    expect(storage.read('orvel.project')).toBe('bank');
    expect(store.getState()).toMatchObject({
      projectId: 'bank',
      search: 'login',
      panel: 'activity',
      chosenStates: { login: 'error' },
      selectedComments: [],
      compare: null,
    });
    net.calls[0].resolve(rawSnapshot());
    await switching;

    await store.getState().selectProject('bank');
    expect(net.calls).toHaveLength(1);
  });

  it('changes nothing when the project cannot be stored', () => {
    const { store, storage, net } = storeWith({ 'orvel.project': 'shop' });
    storage.failWrites = true;
    expect(() => store.getState().selectProject('bank')).toThrow('The quota has been exceeded.');
    expect(store.getState().projectId).toBe('shop');
    expect(net.calls).toHaveLength(0);
  });
});

describe('selectScreen and update', () => {
  async function loaded(stored: Record<string, string> = {}) {
    const setup = storeWith({ 'orvel.project': 'shop', ...stored });
    const done = setup.store.getState().refresh();
    setup.net.calls[0].resolve(rawSnapshot());
    await done;
    return setup;
  }

  it.each([
    ['the first state without a remembered one', {}, 'cart', 'empty'],
    ['the remembered state', { 'orvel.state.shop.cart': 'full' }, 'cart', 'full'],
    [
      'the first state when the remembered one is gone',
      { 'orvel.state.shop.cart': 'old' },
      'cart',
      'empty',
    ],
    ['"default" for an unknown screen', {}, 'nowhere', 'default'],
  ])('selects %s', async (_name, stored, screenId, expected) => {
    const { store, storage } = await loaded(stored);
    store.getState().selectScreen(screenId);
    expect(store.getState()).toMatchObject({
      selectedScreen: screenId,
      selectedState: expected,
      panel: 'screen',
      selectionRequest: 1,
    });
    expect(JSON.parse(storage.read('orvel.view.shop') ?? '')).toMatchObject({
      selectedScreen: screenId,
    });
  });

  it('keeps a comparison of the selected screen and ends it for another', async () => {
    const { store } = await loaded();
    const compare = { before: capture('cart', 'empty'), after: capture('cart', 'empty') };
    store.getState().update({ compare });
    store.getState().selectScreen('cart');
    expect(store.getState().compare).toBe(compare);
    store.getState().selectScreen('home');
    expect(store.getState().compare).toBeNull();
  });

  it('ends the comparison only when the state changes, and remembers the chosen state', async () => {
    const { store, storage } = await loaded();
    store.getState().selectScreen('cart');
    const compare = { before: capture('cart', 'empty'), after: capture('cart', 'empty') };
    store.getState().update({ compare });
    store.getState().update({ selectedState: 'empty' });
    expect(store.getState().compare).toBe(compare);
    store.getState().update({ selectedState: 'full' });
    expect(store.getState().compare).toBeNull();
    expect(store.getState().chosenStates).toEqual({ cart: 'full' });
    expect(storage.read('orvel.state.shop.cart')).toBe('full');
    expect(JSON.parse(storage.read('orvel.chosen.shop') ?? '')).toEqual({ cart: 'full' });
  });

  it('ignores storage failures for view state', async () => {
    const { store, storage } = await loaded();
    storage.failWrites = true;
    store.getState().selectScreen('cart');
    store.getState().update({ selectedState: 'full', search: 'x' });
    expect(store.getState()).toMatchObject({ selectedState: 'full', search: 'x' });
  });
});

describe('runStoreAction', () => {
  it('refreshes after the request and shows a failure of either', async () => {
    const { store, net } = storeWith({ 'orvel.project': 'shop' });
    const ok = runStoreAction(store, async () => ({ ok: true }));
    await flush();
    net.calls[0].resolve(rawSnapshot());
    await ok;
    expect(store.getState()).toMatchObject({ loaded: true, error: null });

    await runStoreAction(store, async () => {
      throw new Error('Capture is already running.');
    });
    expect(store.getState().error).toBe('Capture is already running.');
    expect(net.calls).toHaveLength(1);

    await runStoreAction(store, () => Promise.reject('plain text'));
    expect(store.getState().error).toBe('plain text');
  });
});
