import { describe, expect, it } from 'vitest';
import { rawSnapshot } from '../test-support/fixtures';
import { EMPTY_SNAPSHOT, mergeSnapshot, parseSnapshot } from './snapshot';

const comment = {
  id: 'c1',
  projectId: 'shop',
  screenId: 'home',
  stateId: 'default',
  body: 'Tighten the header',
  status: 'draft',
  createdAt: '2026-01-03T00:00:00Z',
};

describe('parseSnapshot', () => {
  it('fills defaults, keeps fields the engine adds and returns one object per raw answer', () => {
    const raw = rawSnapshot({ futureList: [1] });
    const snapshot = parseSnapshot(raw);
    expect(parseSnapshot(raw)).toBe(snapshot);
    expect(snapshot.nativePreviews).toEqual([]);
    expect((snapshot as Record<string, unknown>).futureList).toEqual([1]);
    const home = snapshot.screens.find((s) => s.id === 'home');
    expect(home).toMatchObject({
      group: 'App',
      files: [],
      platform: 'ios',
      previewRevision: null,
      states: [{ id: 'default', name: 'Default', description: '' }],
    });
  });

  const record = {
    id: 'r1',
    projectId: 'shop',
    status: 'queued',
    createdAt: '2026-01-03T00:00:00Z',
  };
  const project = (rawSnapshot().projects as Record<string, unknown>[])[0];
  it.each([
    ['comment status', { comments: [{ ...comment, status: 'archived' }] }, 'comments.0.status'],
    ['job status', { jobs: [{ ...record, status: 'paused' }] }, 'jobs.0.status'],
    [
      'batch status',
      { batches: [{ ...record, agent: 'codex', status: 'paused' }] },
      'batches.0.status',
    ],
    [
      'native phase',
      { nativePreviews: [{ projectId: 'shop', phase: 'installing' }] },
      'nativePreviews.0.phase',
    ],
    [
      'screen platform',
      { screens: [{ id: 'home', projectId: 'shop', title: 'Home', platform: 'watch' }] },
      'screens.0.platform',
    ],
    [
      'edge evidence',
      {
        projects: [
          {
            ...project,
            config: {
              screens: [{ id: 'home' }],
              edges: [{ id: 'e', from: 'home', to: 'cart', action: 'tap', evidence: 'guessed' }],
            },
          },
        ],
      },
      'projects.0.config.edges.0.evidence',
    ],
  ])('reads a snapshot with an unknown %s', (_, overrides, path) => {
    const at = (value: unknown) =>
      path.split('.').reduce((inner, key) => (inner as Record<string, unknown>)[key], value);
    expect(at(parseSnapshot(rawSnapshot(overrides)))).toBe(at(overrides));
  });

  it('names the field that does not fit', () => {
    expect(() => parseSnapshot(rawSnapshot({ screens: [{ id: 3 }] }))).toThrow(
      /^The engine sent a workspace that cannot be read \(screens\.0\.id: /,
    );
    expect(() => parseSnapshot('nope')).toThrow('The engine sent a workspace that cannot be read');
  });
});

describe('mergeSnapshot', () => {
  it('orders screens by the configuration, unlisted ones last', () => {
    const snapshot = parseSnapshot(
      rawSnapshot({
        screens: [
          { id: 'extra', projectId: 'shop', title: 'Extra' },
          { id: 'cart', projectId: 'shop', title: 'Cart' },
          { id: 'login', projectId: 'bank', title: 'Login' },
          { id: 'home', projectId: 'shop', title: 'Home' },
        ],
      }),
    );
    const merged = mergeSnapshot(snapshot, EMPTY_SNAPSHOT);
    const shop = merged.screens.filter((s) => s.projectId === 'shop').map((s) => s.id);
    expect(shop).toEqual(['home', 'cart', 'extra']);
  });

  it('keeps the stored object and unchanged lists by identity', () => {
    const first = mergeSnapshot(parseSnapshot(rawSnapshot()), EMPTY_SNAPSHOT);
    expect(mergeSnapshot(first, first)).toBe(first);

    const next = parseSnapshot(
      rawSnapshot({
        revision: 2,
        comments: [comment],
      }),
    );
    const merged = mergeSnapshot(next, first);
    expect(merged.revision).toBe(2);
    expect(merged.projects).toBe(first.projects);
    expect(merged.screens).toBe(first.screens);
    expect(merged.comments).not.toBe(first.comments);
    expect(merged.comments).toHaveLength(1);
  });
});
