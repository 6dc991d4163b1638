import { describe, expect, it } from 'vitest';
import { EMPTY_DRAFT } from './drafts';
import { platformLabel } from './capture-labels';
import { captureList, filterByPlatform, shownCapture } from './capture-list';
import { captureRecord } from './test-captures';

const ids = { projectId: 'p', screenId: 'home', stateId: 'default' };

describe('capture list', () => {
  it('joins the snapshot and the loaded history by id, keeps the screen state, newest first', () => {
    const snapshot = [
      captureRecord('a', { createdAt: '2026-03-01T10:00:00Z' }),
      captureRecord('b', { createdAt: '2026-03-02T10:00:00Z', status: 'captured' }),
      captureRecord('other-state', { stateId: 'empty' }),
      captureRecord('other-screen', { screenId: 'cart' }),
      captureRecord('other-project', { projectId: 'q' }),
    ];
    const loaded = [
      captureRecord('b', { createdAt: '2026-03-02T10:00:00Z', status: 'verified' }),
      captureRecord('old', { createdAt: '2026-02-01T10:00:00Z' }),
    ];
    const list = captureList(snapshot, loaded, ids);
    expect(list.map((capture) => capture.id)).toEqual(['b', 'a', 'old']);
    expect(list[0].status).toBe('verified');
  });

  it('filters by platform', () => {
    const list = [captureRecord('a', { platform: 'web' }), captureRecord('b')];
    expect(filterByPlatform(list, 'all')).toBe(list);
    expect(filterByPlatform(list, 'web').map((capture) => capture.id)).toEqual(['a']);
  });

  it.each([
    ['ios', 'iOS'],
    ['android', 'Android'],
    ['desktop', 'Desktop'],
  ])('labels the platform %s as %s', (platform, label) => {
    expect(platformLabel(platform)).toBe(label);
  });
});

describe('shown capture', () => {
  const newest = captureRecord('new', { platform: 'web' });
  const older = captureRecord('old');
  const list = [newest, older];
  const filtered = [older];
  const draftWithout = { ...EMPTY_DRAFT, body: 'Hi' };
  const draftOn = { ...EMPTY_DRAFT, body: 'Hi', captureId: 'new' };

  it.each([
    ['the chosen capture', 'new', EMPTY_DRAFT, 'new'],
    ['the chosen capture even when filtered out', 'new', draftWithout, 'new'],
    ['nothing for a chosen capture not in the list', 'gone', EMPTY_DRAFT, null],
    ['nothing for a draft written without a capture', null, draftWithout, null],
    ['the newest filtered capture otherwise', null, EMPTY_DRAFT, 'old'],
    ['the newest filtered capture for a draft with a capture', null, draftOn, 'old'],
  ])('%s', (_case, chosen, draft, expected) => {
    expect(shownCapture(list, filtered, chosen, draft)?.id ?? null).toBe(expected);
  });
});
