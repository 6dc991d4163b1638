import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../lib/storage';
import {
  expandRegion,
  flipRegion,
  followSelection,
  isExpanded,
  readExpandedRegions,
  regionsKey,
  writeExpandedRegions,
} from './expanded-regions';

describe('stored expanded regions', () => {
  it.each([
    ['nothing stored', undefined, {}],
    ['text that is not JSON', 'open', {}],
    ['null', 'null', {}],
    ['a number', '42', {}],
    ['an array', '[true]', {}],
    [
      'an object with values of other kinds',
      '{"Home":true,"Cart":false,"Help":1,"Bills":"yes","Maps":null}',
      { Home: true, Cart: false },
    ],
  ])('reads %s', (_case, stored, expected) => {
    const storage = memoryStorage(stored === undefined ? {} : { [regionsKey('p')]: stored });
    expect(readExpandedRegions(storage, 'p')).toEqual(expected);
  });

  it('writes the map under the project key, unescaped, and reads it back', () => {
    const storage = memoryStorage();
    writeExpandedRegions(storage, 'a.b', { 'A · Welcome': false, constructor: true });
    expect(storage.values.get('orvel.regions.a.b')).toBe(
      '{"A · Welcome":false,"constructor":true}',
    );
    expect(readExpandedRegions(storage, 'a.b')).toEqual({
      'A · Welcome': false,
      constructor: true,
    });
  });

  it('ignores a failing storage', () => {
    const storage = memoryStorage();
    storage.failWrites = true;
    expect(() => writeExpandedRegions(storage, 'p', { Home: true })).not.toThrow();
  });
});

describe('expanded map', () => {
  it.each([
    ['an entry wins over the selection', { Home: false }, 'Home', 'Home', false],
    ['an open entry', { Home: true }, 'Home', null, true],
    ['no entry: open when it holds the selection', {}, 'Home', 'Home', true],
    ['no entry: closed otherwise', {}, 'Home', 'Cart', false],
    ['a group named like an object member', {}, 'constructor', null, false],
  ])('%s', (_case, regions, group, selectedGroup, open) => {
    expect(isExpanded(regions, group, selectedGroup)).toBe(open);
  });

  it('flipping stores the flipped value and says when it opened the region', () => {
    expect(flipRegion({}, 'Home', 'Home')).toEqual({ regions: { Home: false }, opened: false });
    expect(flipRegion({ Home: false }, 'Home', 'Home')).toEqual({
      regions: { Home: true },
      opened: true,
    });
    expect(flipRegion({}, 'Cart', 'Home')).toEqual({ regions: { Cart: true }, opened: true });
  });

  it('expanding keeps the same map when the region is already open, and overrides a collapse', () => {
    const open = { Home: true };
    expect(expandRegion(open, 'Home')).toBe(open);
    expect(expandRegion({}, 'Home')).toEqual({ Home: true });
    expect(expandRegion({ Home: false, Cart: false }, 'Home')).toEqual({
      Home: true,
      Cart: false,
    });
  });
});

describe('following the selection', () => {
  it.each([
    ['a new selection in an open region scrolls', { Home: true }, 'Home', true, true],
    ['a new selection opens a collapsed region and scrolls', { Home: false }, 'Home', true, true],
    ['changed screens with the region open do not scroll', { Home: true }, 'Home', false, false],
    ['changed screens reopen a collapsed region and scroll', { Home: false }, 'Home', false, true],
    ['no selection opens nothing', { Home: false }, null, true, true],
  ])('%s', (_case, regions, group, selectionChanged, scroll) => {
    const followed = followSelection(regions, group, selectionChanged);
    expect(followed.scroll).toBe(scroll);
    expect(followed.regions).toEqual(group === null ? regions : { ...regions, [group]: true });
  });
});
