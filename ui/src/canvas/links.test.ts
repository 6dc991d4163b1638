import { describe, expect, it } from 'vitest';
import type { Edge, Screen } from '../workspace/records';
import { computeLayout } from './layout';
import { buildLinks, sameLinks, type LinkInputs } from './links';

const screen = (id: string, group: string): Screen => ({
  id,
  projectId: 'p',
  title: id,
  group,
  files: [],
  states: [{ id: 'default', name: 'Default', description: '' }],
  platform: 'ios',
  stale: false,
  previewRevision: null,
});

const edge = (id: string, from: string, to: string, action = 'go'): Edge => ({
  id,
  from,
  to,
  action,
  condition: '',
  evidence: 'declared',
});

const screens = [screen('a', 'One'), screen('b', 'One'), screen('c', 'One'), screen('d', 'Two')];

function links(edges: Edge[], extra: Partial<LinkInputs> = {}) {
  return buildLinks({
    edges,
    screens,
    slots: computeLayout(screens, false, true).slots,
    band: 'Screens',
    selectedScreen: 'a',
    ...extra,
  });
}

describe('links', () => {
  it('joins regions when zoomed far out, thicker with more edges', () => {
    const edges = [
      edge('1', 'a', 'd'),
      edge('2', 'b', 'd'),
      edge('3', 'd', 'a'),
      edge('4', 'a', 'b'),
    ];
    const result = links(edges, { band: 'Orvel' });
    expect(result.map((l) => [l.source, l.target, l.style.strokeWidth])).toEqual([
      ['region:One', 'region:Two', Math.min(5, 0.8 + Math.log2(3))],
      ['region:Two', 'region:One', 1.8],
    ]);
    expect(result[0].style).toMatchObject({ stroke: 'var(--ink)', strokeOpacity: 0.08 });
  });

  it('highlights edges that touch the selection and skips edges without cards', () => {
    const result = links([edge('1', 'a', 'b'), edge('2', 'c', 'd'), edge('3', 'd', 'ghost')], {
      band: 'Region',
    });
    expect(result.map((l) => [l.id, l.style.stroke, l.style.strokeWidth, l.label])).toEqual([
      ['1', 'var(--accent)', 1.5, null], // no labels in the region band
      ['2', 'var(--ink)', 1, null],
    ]);
  });

  it('labels the selected screen’s outgoing edges, the first of two colliding ones only', () => {
    // a → b and a → c have label boxes 150 apart at the same height: wide labels collide.
    const result = links([
      edge('1', 'a', 'b', 'open_settings_and_more'),
      edge('2', 'a', 'c', 'also_a_long_action'),
      edge('3', 'a', 'd', 'go'),
      edge('4', 'b', 'a', 'back'),
    ]);
    expect(result.map((l) => l.label)).toEqual(['Open Settings and More', null, 'Go', null]);
    const short = links([edge('1', 'a', 'b', 'x'), edge('2', 'a', 'c', 'y')], { band: 'Detail' });
    expect(short.map((l) => l.label)).toEqual(['X', 'Y']);
  });

  it('treats two lists as the same only when every link draws the same', () => {
    const first = links([edge('1', 'a', 'b'), edge('2', 'c', 'd')]);
    expect(sameLinks(first, links([edge('1', 'a', 'b'), edge('2', 'c', 'd')]))).toBe(true);
    expect(sameLinks(first, links([edge('1', 'a', 'b')]))).toBe(false);
    expect(
      sameLinks(first, links([edge('1', 'a', 'b'), edge('2', 'c', 'd')], { selectedScreen: 'c' })),
    ).toBe(false);
    expect(sameLinks(first, links([edge('1', 'a', 'b', 'other'), edge('2', 'c', 'd')]))).toBe(
      false,
    );
  });
});
