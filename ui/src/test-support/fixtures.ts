import type { Screen } from '../workspace/records';

/** A small raw snapshot as the engine sends it; callers override what their case needs. */
export function rawSnapshot(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    revision: 1,
    projects: [
      {
        id: 'shop',
        name: 'Shop',
        root: '/src/shop',
        imported: false,
        createdAt: '2026-01-01T00:00:00Z',
        config: { name: 'Shop', screens: [{ id: 'home' }, { id: 'cart' }], edges: [] },
      },
      {
        id: 'bank',
        name: 'Bank',
        root: '/src/bank',
        imported: false,
        createdAt: '2026-01-02T00:00:00Z',
        config: { name: 'Bank', screens: [{ id: 'login' }] },
      },
    ],
    screens: [
      {
        id: 'cart',
        projectId: 'shop',
        title: 'Cart',
        group: 'Orders',
        states: [
          { id: 'empty', name: 'Empty' },
          { id: 'full', name: 'Full' },
        ],
        stale: false,
      },
      { id: 'home', projectId: 'shop', title: 'Home', stale: true },
    ],
    captures: [],
    comments: [],
    batches: [],
    jobs: [],
    activities: [],
    sessions: [],
    ...overrides,
  };
}

/** A parsed screen record of project "p" with one default state; callers override the rest. */
export function screenRecord(id: string, extra: Partial<Screen> = {}): Screen {
  return {
    id,
    projectId: 'p',
    title: id,
    group: 'App',
    files: [],
    states: [{ id: 'default', name: 'Default', description: '' }],
    platform: 'ios',
    stale: false,
    previewRevision: null,
    ...extra,
  };
}
