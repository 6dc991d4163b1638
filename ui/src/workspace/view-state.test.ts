import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../lib/storage';
import { DEFAULT_VIEW_STATE, readChosenStates, readViewState } from './view-state';

describe('readViewState', () => {
  it.each([
    ['missing', undefined, DEFAULT_VIEW_STATE],
    ['not JSON', '{oops', DEFAULT_VIEW_STATE],
    ['an array', '[1,2]', DEFAULT_VIEW_STATE],
    ['null', 'null', DEFAULT_VIEW_STATE],
    [
      'all valid',
      JSON.stringify({
        selectedScreen: 'cart',
        selectedState: 'full',
        panel: 'feedback',
        search: 'pay',
        filter: 'stale',
        inspectorTab: 'Source',
      }),
      {
        selectedScreen: 'cart',
        selectedState: 'full',
        panel: 'feedback',
        search: 'pay',
        filter: 'stale',
        inspectorTab: 'Source',
      },
    ],
    [
      'each field checked on its own',
      JSON.stringify({
        selectedScreen: 4,
        selectedState: 'full',
        panel: 'inspector',
        search: null,
        filter: 'changed',
        inspectorTab: 'states',
      }),
      { ...DEFAULT_VIEW_STATE, selectedState: 'full', filter: 'changed' },
    ],
  ])('%s', (_name, stored, expected) => {
    const storage = memoryStorage(stored === undefined ? {} : { 'orvel.view.shop': stored });
    expect(readViewState(storage, 'shop')).toEqual(expected);
  });

  it('reads the "null" key while no project is current', () => {
    const storage = memoryStorage({ 'orvel.view.null': '{"search":"x"}' });
    expect(readViewState(storage, null).search).toBe('x');
  });
});

describe('readChosenStates', () => {
  it.each([
    ['{"a":"s1","b":2,"c":null}', { a: 's1' }],
    ['["s1"]', {}],
    ['"s1"', {}],
    ['nope', {}],
  ])('%s gives %j', (stored, expected) => {
    expect(readChosenStates(memoryStorage({ 'orvel.chosen.p': stored }), 'p')).toEqual(expected);
  });
});
