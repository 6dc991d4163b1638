import { describe, expect, it } from 'vitest';
import { rawSnapshot } from '../test-support/fixtures';
import { parseSnapshot } from '../workspace/snapshot';
import { engineDifference, pairIdentity, swapCaptures } from './pair';

// Three captures of one state as the engine keeps them: b follows a, c follows b; x stands
// alone (imported, without previousId), y carries a null one.
const [a, b, c, x, y] = parseSnapshot(
  rawSnapshot({
    captures: [
      { id: 'a', previousId: null },
      { id: 'b', previousId: 'a' },
      { id: 'c', previousId: 'b' },
      { id: 'x' },
      { id: 'y', previousId: null },
    ].map((capture, i) => ({
      ...capture,
      projectId: 'shop',
      screenId: 'cart',
      stateId: 'empty',
      status: 'captured',
      createdAt: `2026-03-0${i + 1}T10:00:00Z`,
    })),
  }),
).captures;

describe('engineDifference', () => {
  it.each([
    ['after follows before', a, b, 'b'],
    ['the pair swapped: before follows after', b, a, 'b'],
    ['later pair', b, c, 'c'],
    ['captures two apart', a, c, null],
    ['two apart, swapped', c, a, null],
    ['neither has a previous capture', x, y, null],
    ['previousId null against an id', y, a, null],
  ])('%s', (_case, before, after, expected) => {
    expect(engineDifference({ before, after })).toBe(expected);
  });

  it('keeps the engine image through a swap, now named by the before capture', () => {
    const pair = { before: a, after: b };
    const swapped = swapCaptures(pair);
    expect(swapped).toEqual({ before: b, after: a });
    expect(engineDifference(swapped)).toBe(engineDifference(pair));
  });
});

describe('pairIdentity', () => {
  it('is the same for a pair and its swap, and differs for another pair', () => {
    const pair = { before: a, after: b };
    expect(pairIdentity(swapCaptures(pair))).toBe(pairIdentity(pair));
    expect(pairIdentity({ before: b, after: c })).not.toBe(pairIdentity(pair));
    expect(pairIdentity({ before: a, after: c })).not.toBe(pairIdentity(pair));
  });

  it('does not mistake ids that run together for another pair', () => {
    const ab = { ...a, id: 'a,b' };
    const bc = { ...c, id: 'c' };
    const a2 = { ...a, id: 'a' };
    const b2 = { ...b, id: 'b,c' };
    expect(pairIdentity({ before: ab, after: bc })).not.toBe(
      pairIdentity({ before: a2, after: b2 }),
    );
  });
});
