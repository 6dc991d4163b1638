import { describe, expect, it } from 'vitest';
import { screenRecord } from '../test-support/fixtures';
import { createChoiceKeeper } from './chosen-states';

const states = [
  { id: 'default', name: 'Default', description: '' },
  { id: 'empty', name: 'Empty', description: '' },
];
const screens = [screenRecord('home', { states }), screenRecord('cart', { states })];

describe('chosen states', () => {
  it.each([
    ['the first state chosen where none was', { cart: 'empty', home: 'default' }, true],
    ['an unknown state chosen', { cart: 'empty', home: 'gone' }, true],
    ['another state chosen', { cart: 'empty', home: 'empty' }, false],
    ['a choice dropped that showed another state', {}, false],
  ])('keeps the map on %s: %s', (_case, next, kept) => {
    const keep = createChoiceKeeper();
    const first = keep(screens, { cart: 'empty' });
    expect(keep(screens, next) === first).toBe(kept);
  });

  it('takes a new map when the screens changed', () => {
    const keep = createChoiceKeeper();
    keep(screens, {});
    const next = { home: 'default' };
    expect(keep([...screens], next)).toBe(next);
  });
});
