import { describe, expect, it } from 'vitest';
import type { Capture, Comment, Screen } from '../workspace/records';
import {
  arrowTarget,
  buildCards,
  nextSessionExpiry,
  selectionNodeId,
  type CardInputs,
} from './cards';
import { computeLayout } from './layout';

const NOW = Date.parse('2026-03-01T12:00:00Z');
const state = (id: string, name = id) => ({ id, name, description: '' });

function screen(id: string, extra: Partial<Screen> = {}): Screen {
  return {
    id,
    projectId: 'p',
    title: id,
    group: 'App',
    files: [],
    states: [state('default', 'Default')],
    platform: 'ios',
    stale: false,
    previewRevision: null,
    ...extra,
  };
}

function capture(id: string, screenId: string, stateId = 'default', extra: Partial<Capture> = {}) {
  return {
    id,
    projectId: 'p',
    screenId,
    stateId,
    status: 'captured',
    changed: false,
    createdAt: '2026-03-01T00:00:00Z',
    sourceRevision: '',
    platform: 'ios',
    device: '',
    locale: 'en-US',
    ...extra,
  } as Capture;
}

function comment(id: string, screenId: string, status: Comment['status'] = 'draft'): Comment {
  return {
    id,
    projectId: 'p',
    screenId,
    stateId: 'default',
    captureId: null,
    sourceRevision: null,
    body: 'Fix it',
    pin: null,
    status,
    createdAt: '2026-03-01T00:00:00Z',
  };
}

function inputs(screens: Screen[], extra: Partial<CardInputs> = {}): CardInputs {
  const showStates = extra.showStates ?? false;
  return {
    projectId: 'p',
    screens,
    layout: computeLayout(screens, showStates, true),
    captures: [],
    comments: [],
    batches: [],
    sessions: [],
    selectedScreen: null,
    selectedState: 'default',
    chosenStates: {},
    search: '',
    filter: 'all',
    showStates,
    now: NOW,
    ...extra,
  };
}

const threeStates = [state('default', 'Default'), state('empty', 'no_items'), state('error')];

describe('cards', () => {
  it('shows one card per screen, or one per state, with ids and positions by the rules', () => {
    const home = screen('home', { states: threeStates, group: 'A · Home' });
    const bare = screen('bare', { states: [] });
    const hidden = buildCards(inputs([home, bare], { chosenStates: { home: 'empty' } }));
    expect(hidden.map((card) => [card.id, card.data.stateId, card.data.stateName])).toEqual([
      ['home', 'empty', 'No Items'],
    ]);
    expect(hidden[0].position).toEqual({ x: 80, y: 330 }); // where the screen stands

    const gone = buildCards(inputs([home], { chosenStates: { home: 'vanished' } }));
    expect(gone[0].data.stateId).toBe('default');

    const shown = buildCards(inputs([home], { showStates: true }));
    expect(shown.map((card) => [card.id, card.position.x, card.data.firstCard])).toEqual([
      ['home', 80, true],
      ['home::empty', 380, false],
      ['home::error', 680, false],
    ]);
  });

  it('takes the newest capture, counts open comments and finds the active agent', () => {
    const home = screen('home');
    const cart = screen('cart');
    const comments = [
      comment('c1', 'home'),
      comment('c2', 'home', 'resolved'),
      comment('c3', 'cart'),
    ];
    const cards = buildCards(
      inputs([home, cart], {
        captures: [capture('old', 'home'), capture('new', 'home'), capture('x', 'home', 'other')],
        comments,
        batches: [
          {
            id: 'b0',
            projectId: 'p',
            agent: 'codex',
            status: 'complete',
            commentIds: ['c1'],
            instruction: '',
            createdAt: '',
          },
          {
            id: 'b1',
            projectId: 'p',
            agent: 'claude',
            status: 'running',
            commentIds: ['c2', 'c1'],
            instruction: '',
            createdAt: '',
          },
        ],
        sessions: [
          {
            projectId: 'p',
            agent: 'codex',
            screenIds: ['home', 'cart'],
            updatedAt: '2026-03-01T11:56:00Z',
          },
          { projectId: 'p', agent: 'old', screenIds: ['cart'], updatedAt: '2026-03-01T11:00:00Z' },
        ],
      }),
    );
    expect(cards[0].data.capture?.id).toBe('new');
    expect(cards[0].data.commentCount).toBe(1);
    expect(cards.map((card) => card.data.activeAgent)).toEqual(['claude', 'codex']);
  });

  it('dims by search over id, code, title, group and state names', () => {
    const screens = [
      screen('A01', { title: 'Welcome', group: 'A · Start', states: threeStates }),
      screen('checkout', { title: 'Pay', group: 'Orders' }),
    ];
    const dimmed = (search: string) =>
      buildCards(inputs(screens, { search })).map((card) => card.data.dimmed);
    expect(dimmed('')).toEqual([false, false]);
    expect(dimmed('NO_ITEMS')).toEqual([false, true]); // a state's raw name
    expect(dimmed('o01')).toEqual([true, false]); // the second screen's display code
    expect(dimmed('a · st')).toEqual([false, true]); // the group with its code prefix
    expect(dimmed('zzz')).toEqual([true, true]);
  });

  it.each([
    ['all', [false, false, false]],
    ['changed', [false, false, true]],
    ['stale', [true, false, true]],
    ['feedback', [true, true, false]],
  ] as const)('filters %s', (filter, expected) => {
    const screens = [
      screen('imported', { stale: true }),
      screen('fresh', { stale: true }),
      screen('quiet'),
    ];
    const cards = buildCards(
      inputs(screens, {
        filter,
        captures: [capture('c', 'imported', 'default', { status: 'imported' })],
        comments: [comment('k', 'quiet')],
      }),
    );
    expect(cards.map((card) => card.data.dimmed)).toEqual(expected);
    expect(cards.map((card) => card.data.changed)).toEqual([false, true, false]);
  });

  it('marks the selection by screen, and by state when states are shown', () => {
    const home = screen('home', { states: threeStates });
    const selected = (showStates: boolean) =>
      buildCards(
        inputs([home], { showStates, selectedScreen: 'home', selectedState: 'error' }),
      ).map((card) => card.data.selected);
    expect(selected(false)).toEqual([true]);
    expect(selected(true)).toEqual([false, false, true]);
    expect(selectionNodeId(home, 'error', true)).toBe('home::error');
    expect(selectionNodeId(home, 'default', true)).toBe('home');
    expect(selectionNodeId(home, 'error', false)).toBe('home');
  });
});

describe('arrow navigation', () => {
  const screens = ['a', 'b', 'c'].map((id) => screen(id));
  const edges = [
    { from: 'b', to: 'c' },
    { from: 'b', to: 'a' },
    { from: 'c', to: 'ghost' },
  ];
  it.each([
    ['ArrowRight', 'b', 'c'],
    ['ArrowRight', 'a', null], // no outgoing edge
    ['ArrowRight', 'c', null], // leads to a screen that is not there
    ['ArrowLeft', 'a', 'b'],
    ['ArrowDown', 'a', 'b'],
    ['ArrowDown', 'c', null],
    ['ArrowUp', 'a', null],
    ['ArrowLeft', null, 'a'], // nothing selected yet: the first card
    ['ArrowUp', 'c', 'b'],
  ])('%s from %s selects %s', (key, from, to) => {
    expect(arrowTarget(key, from, screens, edges)).toBe(to);
  });

  it('starts nowhere on an empty map', () => {
    expect(arrowTarget('ArrowDown', null, [], edges)).toBeNull();
  });
});

describe('next session expiry', () => {
  const at = (minutes: number) => new Date(NOW + minutes * 60_000).toISOString();
  const session = (projectId: string, minutes: number) => ({
    projectId,
    agent: 'codex',
    screenIds: [],
    updatedAt: at(minutes),
  });
  it.each([
    ['none without sessions', [], null],
    ['none when every session has expired', [session('p', -5), session('p', -9)], null],
    ['the earliest expiry of active ones', [session('p', -1), session('p', -3)], 2],
    ['another project’s sessions do not count', [session('q', -1)], null],
  ])('%s', (_name, sessions, minutes) => {
    const expiry = nextSessionExpiry(sessions, 'p', NOW);
    expect(expiry === null ? null : (expiry - NOW) / 60_000).toBe(minutes);
  });
});
