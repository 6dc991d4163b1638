import { describe, expect, it } from 'vitest';
import { screenRecord } from '../test-support/fixtures';
import { dropPositions } from './drop-positions';
import { computeLayout, slotKey } from './layout';

const screens = ['a', 'b', 'c', 'd'].map((id) => screenRecord(id));
const layout = computeLayout(screens, false, true);
const slot = (id: string) => layout.slots.get(slotKey(id, 'default'));
const at = (x: number) => ({ x, y: 5 });

describe('positions saved when cards are dropped', () => {
  it.each([
    ['nothing for no card', new Map(), false, null],
    [
      'one card through /position',
      new Map([['b', at(1)]]),
      false,
      {
        path: '/position',
        body: { projectId: 'p', layout: 'light-table', screenId: 'b', position: at(1) },
      },
    ],
    [
      'every card of a group drag in one /positions request',
      new Map([
        ['a', at(1)],
        ['c', at(2)],
        ['d', at(3)],
      ]),
      false,
      {
        path: '/positions',
        body: {
          projectId: 'p',
          layout: 'light-table',
          positions: [
            { screenId: 'a', position: at(1) },
            { screenId: 'c', position: at(2) },
            { screenId: 'd', position: at(3) },
          ],
        },
      },
    ],
    [
      'on the grid fallback, the dropped cards where they fell and every other at its slot',
      new Map([
        ['b', at(1)],
        ['d', at(3)],
      ]),
      true,
      {
        path: '/positions',
        body: {
          projectId: 'p',
          layout: 'light-table',
          positions: [
            { screenId: 'a', position: slot('a') },
            { screenId: 'b', position: at(1) },
            { screenId: 'c', position: slot('c') },
            { screenId: 'd', position: at(3) },
          ],
        },
      },
    ],
  ])('%s', (_name, dropped, gridFallback, expected) => {
    expect(dropPositions('p', dropped, screens, { ...layout, gridFallback })).toEqual(expected);
  });
});
