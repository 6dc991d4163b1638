import { describe, expect, it } from 'vitest';
import { projectSchema } from '../workspace/schemas';
import type { Activity, Capture } from '../workspace/records';
import { countsLine, posterFrames, recentActivity } from './library-model';

const project = (screens: unknown[], edges: unknown[] = []) =>
  projectSchema.parse({
    id: 'shop',
    name: 'Shop',
    root: '/src/shop',
    config: { name: 'Shop', screens, edges },
  });

const capture = (id: string, screenId: string, stateId = 'default'): Capture => ({
  id,
  projectId: 'shop',
  screenId,
  stateId,
  status: 'captured',
  changed: false,
  createdAt: '2026-01-01T00:00:00Z',
  sourceRevision: '',
  platform: 'ios',
  device: '',
  locale: 'en-US',
});

const screen = (id: string, states = ['default'], title: string | null = id.toUpperCase()) => ({
  id,
  ...(title === null ? {} : { title }),
  states: states.map((state) => ({ id: state, name: state })),
});

describe('posterFrames', () => {
  it('takes the newest capture of each first state, in configured order, at most six', () => {
    const ids = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'];
    const captures = ids.flatMap((id) => [capture(`${id}-old`, id), capture(`${id}-new`, id)]);
    const frames = posterFrames(project(ids.map((id) => screen(id))), captures);
    expect(frames.map((frame) => frame.captureId)).toEqual(
      ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => `${id}-new`),
    );
    expect(frames[0].alt).toBe('Shop · A');
  });

  it('skips screens whose first state has no capture and names untitled screens by id', () => {
    const frames = posterFrames(
      project([screen('home', ['empty', 'full']), screen('cart', ['default'], null)]),
      [capture('h', 'home', 'full'), capture('c', 'cart')],
    );
    expect(frames).toEqual([{ captureId: 'c', screenId: 'cart', alt: 'Shop · cart' }]);
  });
});

describe('countsLine', () => {
  it.each([
    [[], [], '0 Screens · 0 States · 0 Connections'],
    [[screen('a')], [{}], '1 Screens · 1 States · 1 Connections'],
    [[screen('a', ['x', 'y']), screen('b')], [{}, {}], '2 Screens · 3 States · 2 Connections'],
  ])('counts %j', (screens, edges, line) => {
    const edgeRecords = edges.map((_, i) => ({ id: `e${i}`, from: 'a', to: 'b', action: 'go' }));
    expect(countsLine(project(screens, edgeRecords))).toBe(line);
  });
});

describe('recentActivity', () => {
  const activity = (id: string, minute: number, message = id): Activity => ({
    id,
    projectId: 'shop',
    kind: 'capture',
    message,
    createdAt: `2026-01-01T00:${String(minute).padStart(2, '0')}:00Z`,
  });

  it('joins the cards and the store once per id, newest first, the first eight', () => {
    const pool = new Map([
      ['shop', [1, 2, 3, 4, 5].map((m) => activity(`s${m}`, m))],
      ['bank', [6, 7, 8, 9, 10].map((m) => activity(`b${m}`, m))],
    ]);
    const store = [activity('b10', 10, 'from the store'), activity('s1', 1)];
    const rows = recentActivity(pool, store);
    expect(rows.map((row) => row.id)).toEqual(['b10', 'b9', 'b8', 'b7', 'b6', 's5', 's4', 's3']);
    expect(rows[0].message).toBe('from the store');
  });
});
