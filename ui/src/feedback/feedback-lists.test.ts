import { describe, expect, it } from 'vitest';
import type { Comment } from '../workspace';
import { screenRecord } from '../test-support/fixtures';
import {
  feedbackLists,
  screenLinkOf,
  screenLinks,
  selectedDraftIds,
  sendFooter,
  tickDraft,
  toggleAllDrafts,
} from './feedback-lists';

function comment(id: string, status: string, projectId = 'p'): Comment {
  return {
    id,
    projectId,
    screenId: 'home',
    stateId: 'default',
    captureId: null,
    sourceRevision: null,
    body: `Body of ${id}`,
    pin: null,
    status,
    createdAt: '2026-03-01T10:00:00Z',
  };
}

const ids = (list: readonly Comment[]) => list.map((c) => c.id);

describe('tab membership', () => {
  it('puts drafts, resolved and every other status of the project in their tabs, in snapshot order', () => {
    const { tabs, draftIds } = feedbackLists(
      [
        comment('a', 'ready'),
        comment('b', 'draft'),
        comment('x', 'draft', 'other'),
        comment('c', 'resolved'),
        comment('d', 'in-progress'),
        comment('e', 'draft'),
        comment('f', 'sent'),
        comment('g', 'archived'),
      ],
      'p',
    );
    expect(ids(tabs.Drafts)).toEqual(['b', 'e']);
    expect(ids(tabs.Sent)).toEqual(['a', 'd', 'f', 'g']);
    expect(ids(tabs.Resolved)).toEqual(['c']);
    expect([...draftIds]).toEqual(['b', 'e']);
  });
});

describe('select all and ticking', () => {
  const drafts = [comment('a', 'draft'), comment('b', 'draft'), comment('c', 'draft')];
  const draftIds = new Set(ids(drafts));

  it('keeps the ticked drafts of this project in the order ticked', () => {
    expect(selectedDraftIds(['c', 'gone', 'a', 'sent-one'], draftIds)).toEqual(['c', 'a']);
  });

  it.each([
    ['every draft ticked empties the selection', ['c', 'a', 'b'], []],
    ['one draft unticked ticks all in list order', ['c', 'a'], ['a', 'b', 'c']],
    ['none ticked ticks all', [], ['a', 'b', 'c']],
  ])('%s', (_case, ticked, expected) => {
    expect(toggleAllDrafts(drafts, ticked)).toEqual(expected);
  });

  it.each([
    ['ticking appends', ['c'], 'a', true, ['c', 'a']],
    ['unticking removes', ['c', 'a', 'b'], 'a', false, ['c', 'b']],
    ['ticking a ticked one moves it last, once', ['a', 'c'], 'a', true, ['c', 'a']],
  ])('%s', (_case, ticked, id, on, expected) => {
    expect(tickDraft(ticked, id, on)).toEqual(expected);
  });

  it('drops ids of other projects and resolved comments when a draft is ticked', () => {
    const selected = ['elsewhere', 'b', 'resolved-now'];
    expect(tickDraft(selectedDraftIds(selected, draftIds), 'c', true)).toEqual(['b', 'c']);
  });
});

describe('send footer', () => {
  it('hides without ticked drafts', () => {
    expect(sendFooter([])).toBeNull();
  });

  it.each([
    [1, 'Send 1', 1],
    [200, 'Send 200', 200],
    [201, 'Send 200 of 201', 200],
    [250, 'Send 200 of 250', 200],
  ])('%i ticked reads %s and sends %i', (count, label, sent) => {
    const ticked = Array.from({ length: count }, (_, i) => `m${count - i}`);
    const footer = sendFooter(ticked);
    expect(footer?.label).toBe(label);
    expect(footer?.ids).toEqual(ticked.slice(0, sent));
  });
});

describe('screen links', () => {
  it('names known screens by code and title and a missing one by its id alone', () => {
    const links = screenLinks([
      screenRecord('home', { title: 'Home', group: 'Main' }),
      screenRecord('cart', { title: 'Cart', group: 'Main' }),
    ]);
    expect(screenLinkOf(links, 'cart')).toEqual({ code: 'M02', title: 'Cart', known: true });
    expect(screenLinkOf(links, 'gone')).toEqual({ code: '', title: 'gone', known: false });
  });
});
