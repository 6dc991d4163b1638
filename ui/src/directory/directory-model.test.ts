import { describe, expect, it } from 'vitest';
import { screenRecord } from '../test-support/fixtures';
import { captureRecord } from '../screen-panel/test-captures';
import type { Comment } from '../workspace/records';
import { directoryCounts, directoryRegions } from './directory-model';

const capture = (screenId: string, stateId: string, status: string, projectId = 'p') =>
  captureRecord(`${screenId}-${stateId}-${status}`, { screenId, stateId, status, projectId });

let commentNumber = 0;
const comment = (screenId: string, status: string, projectId = 'p'): Comment => ({
  id: `c${(commentNumber += 1)}`,
  projectId,
  screenId,
  stateId: 'default',
  captureId: null,
  sourceRevision: null,
  body: 'Tighten the spacing',
  pin: null,
  status,
  createdAt: '2026-01-01T00:00:00Z',
});

describe('directory counts', () => {
  const screens = [
    screenRecord('home', { stale: true }),
    screenRecord('cart', {
      stale: true,
      states: [
        { id: 'empty', name: 'Empty', description: '' },
        { id: 'full', name: 'Full', description: '' },
      ],
    }),
    screenRecord('help', { stale: false }),
    screenRecord('maps', { stale: true }),
  ];

  it('counts screens, changed and stale screens, and open comments rather than screens', () => {
    const counts = directoryCounts(
      'p',
      screens,
      [
        // An imported capture in any state keeps a stale screen out of "Changed".
        capture('cart', 'full', 'imported'),
        capture('cart', 'empty', 'captured'),
        capture('home', 'default', 'captured'),
        // Another project's imported capture of a screen with the same id does not count.
        capture('maps', 'default', 'imported', 'q'),
      ],
      [
        comment('help', 'draft'),
        comment('help', 'ready'),
        comment('help', 'sent'),
        comment('home', 'resolved'),
        comment('home', 'draft', 'q'),
      ],
    );
    expect(counts).toEqual({ all: 4, changed: 2, feedback: 3, stale: 3 });
  });
});

describe('directory regions', () => {
  it('groups screens by region in order of first appearance, keeping store order within each', () => {
    const regions = directoryRegions([
      screenRecord('welcome', { group: 'A · Welcome' }),
      screenRecord('orders', { group: 'Orders' }),
      screenRecord('A01', { group: 'A · Welcome', title: 'A01 Sign In' }),
      screenRecord('history', { group: 'Orders' }),
    ]);
    expect(
      regions.map((region) => ({
        code: region.code,
        name: region.name,
        screens: region.screens.map(({ label }) => `${label.displayCode} ${label.displayTitle}`),
      })),
    ).toEqual([
      { code: 'A', name: 'Welcome', screens: ['A01 Welcome', 'A01 Sign In'] },
      { code: 'O', name: 'Orders', screens: ['O01 Orders', 'O02 History'] },
    ]);
  });
});
