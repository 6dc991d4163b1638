import { describe, expect, it } from 'vitest';
import type { Point, Screen } from '../workspace/records';
import { computeArrangement, computeLayout, regionSize, slotKey } from './layout';

let serial = 0;
function screen(group: string, extra: Partial<Screen> = {}): Screen {
  serial += 1;
  return {
    id: `s${serial}`,
    projectId: 'p',
    title: `Screen ${serial}`,
    group,
    files: [],
    states: [{ id: 'default', name: 'Default', description: '' }],
    platform: 'ios',
    stale: false,
    previewRevision: null,
    ...extra,
  };
}

const many = (group: string, n: number, extra: Partial<Screen> = {}) =>
  Array.from({ length: n }, () => screen(group, extra));

const first = (layout: ReturnType<typeof computeLayout>, s: Screen) =>
  layout.slots.get(slotKey(s.id, s.states[0].id));

const region = (layout: ReturnType<typeof computeLayout>, group: string) =>
  layout.regions.find((r) => r.group === group)!;

describe('region layout', () => {
  it.each([
    [1, 3, 996, 921],
    [4, 4, 1_296, 921],
    [10, 5, 1_596, 1_561],
    [12, 6, 1_896, 1_561],
  ])('sizes a region of %i screens to %i columns, %i × %i', (n, columns, width, height) => {
    expect(regionSize(n)).toEqual({ columns, width, height });
  });

  it('stacks regions by the column plan and centres shorter columns', () => {
    const screens = [
      ...many('C · Cart', 1),
      ...many('B · Browse', 1),
      ...many('Orders', 1),
      ...many('A · Account', 10),
      ...many('I · Inbox', 1),
    ];
    const layout = computeLayout(screens, false, true);
    const a = region(layout, 'A · Account');
    const b = region(layout, 'B · Browse');
    const c = region(layout, 'C · Cart');
    const o = region(layout, 'Orders');
    const i = region(layout, 'I · Inbox');
    expect([a.x, a.y, b.x]).toEqual([0, 0, 0]);
    expect(b.y).toBe(a.y + a.height + 240);
    const tallest = a.height + 240 + b.height;
    expect(c.x).toBe(a.width + 300);
    expect(c.y).toBe((tallest - c.height) / 2);
    // Unlisted codes (O for Orders, I) share the last column, in order of first appearance.
    expect(o.x).toBe(c.x + c.width + 300);
    expect(i.x).toBe(o.x);
    expect(i.y).toBe(o.y + o.height + 240);
    expect([a.code, a.name, a.count, a.id]).toEqual(['A', 'Account', 10, 'region:A · Account']);
  });

  it('fills slots row by row and gives regions sharing a code one after the other', () => {
    const one = many('A · One', 4);
    const two = many('A · Two', 1);
    const layout = computeLayout([...one, ...two], false, true);
    expect(one.map((s) => first(layout, s))).toEqual([
      { x: 80, y: 330 },
      { x: 380, y: 330 },
      { x: 680, y: 330 },
      { x: 980, y: 330 },
    ]);
    expect(region(layout, 'A · Two')).toMatchObject({ x: 0, y: 921 + 240 });
    // Without A or B, the C/P/N column comes first.
    const plans = computeLayout(many('Plans and Offers', 1), false, true);
    expect(plans.regions[0]).toMatchObject({ x: 0, code: 'P' });
  });

  it('gives every state its own slot when states are shown, ignoring saved positions', () => {
    const states = ['default', 'empty', 'error'].map((id) => ({ id, name: id, description: '' }));
    const s = screen('Home', { states, lightTablePosition: { x: 9_000, y: 9_000 } });
    const layout = computeLayout([s, screen('Home')], true, true);
    expect(states.map((state) => layout.slots.get(slotKey(s.id, state.id)))).toEqual([
      { x: 80, y: 330 },
      { x: 380, y: 330 },
      { x: 680, y: 330 },
    ]);
    expect(region(layout, 'Home').count).toBe(2);
  });

  it('refits a region around a dragged screen and its neighbours’ grid slots', () => {
    const screens = many('Home', 4);
    screens[1] = { ...screens[1], lightTablePosition: { x: 2_000, y: -100 } };
    const layout = computeLayout(screens, false, true);
    expect(first(layout, screens[1])).toEqual({ x: 2_000, y: -100 });
    expect(first(layout, screens[0])).toEqual({ x: 80, y: 330 });
    expect(region(layout, 'Home')).toMatchObject({
      x: 0,
      y: -430,
      width: 2_000 + 236 + 80,
      height: 330 + 511 + 80 + 430,
    });
    expect(
      computeLayout(screens, false, false).slots.get(slotKey(screens[1].id, 'default')),
    ).toEqual({ x: 380, y: 330 });
  });

  it('falls back to the grid when two regions look scattered, not when one does', () => {
    const far = (x: number, y: number): Partial<Screen> => ({ lightTablePosition: { x, y } });
    const scatteredA = [screen('A · One', far(0, 0)), screen('A · One', far(3 * 996 + 1, 0))];
    const scatteredB = [screen('B · Two', far(0, 0)), screen('B · Two', far(0, 3 * 921 + 1))];
    const tidy = [screen('C · Three', far(0, 0)), screen('C · Three', far(2_900, 0))];

    const one = computeLayout([...scatteredA, ...tidy], false, true);
    expect(one.gridFallback).toBe(false);
    expect(first(one, scatteredA[1])).toEqual({ x: 2_989, y: 0 });

    const two = computeLayout([...scatteredA, ...scatteredB, ...tidy], false, true);
    expect(two.gridFallback).toBe(true);
    expect(first(two, scatteredA[1])).toEqual({ x: 380, y: 330 });
    expect(first(two, tidy[1])).not.toEqual({ x: 2_900, y: 0 });
  });
});

describe('arrangement', () => {
  it('saves the states-hidden slot of each first state and bounds the visible grid', () => {
    const states = ['default', 'empty'].map((id) => ({ id, name: id, description: '' }));
    const screens = [
      screen('A · One', { states, lightTablePosition: { x: 5_000, y: 5_000 } }),
      screen('A · One', { states }),
      screen('C · Two'),
    ];
    const shown = computeArrangement(screens, true);
    const hidden = computeLayout(screens, false, false);
    const expected: Array<{ screenId: string; position: Point | undefined }> = screens.map((s) => ({
      screenId: s.id,
      position: first(hidden, s),
    }));
    expect(shown.positions).toEqual(expected);
    expect(shown.positions[1].position).toEqual({ x: 380, y: 330 });
    // With states shown the visible grid is wider than the saved one.
    expect(shown.layout.slots.get(slotKey(screens[1].id, 'default'))).toEqual({ x: 680, y: 330 });
    const a = region(shown.layout, 'A · One');
    const c = region(shown.layout, 'C · Two');
    expect(shown.bounds).toEqual({
      x: 0,
      y: 0,
      width: c.x + c.width,
      height: Math.max(a.height, c.y + c.height),
    });
    expect(computeArrangement([], false).bounds).toEqual({ x: 0, y: 0, width: 0, height: 0 });
  });
});
