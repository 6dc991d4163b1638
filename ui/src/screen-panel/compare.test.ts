import { describe, expect, it, vi } from 'vitest';
import { comparisonFor, offersCompare } from './compare';
import { captureRecord } from './test-captures';

const at = (day: number) => `2026-03-0${day}T10:00:00Z`;

describe('starting a comparison', () => {
  const first = captureRecord('first', { createdAt: at(1) });
  const second = captureRecord('second', { createdAt: at(2), previousId: 'first' });
  const third = captureRecord('third', { createdAt: at(3) });
  const unreachable = () => Promise.reject(new Error('not asked'));

  it('compares a capture with the one it follows from the list', async () => {
    expect(await comparisonFor(second, [third, second, first], unreachable)).toEqual({
      before: first,
      after: second,
    });
  });

  it('fetches the capture it follows when the filtered list does not hold it', async () => {
    const fetchRecord = vi.fn(async () => first);
    expect(await comparisonFor(second, [second], fetchRecord)).toEqual({
      before: first,
      after: second,
    });
    expect(fetchRecord).toHaveBeenCalledWith('first');
  });

  it('without a previous capture, puts the newest other one after an older capture', async () => {
    expect(await comparisonFor(first, [third, second, first], unreachable)).toEqual({
      before: first,
      after: third,
    });
    expect(await comparisonFor(third, [third, first], unreachable)).toEqual({
      before: first,
      after: third,
    });
  });

  it('finds nothing to compare a lone capture with', async () => {
    expect(await comparisonFor(first, [first], unreachable)).toBeNull();
    expect(offersCompare(first, [first])).toBe(false);
    expect(offersCompare(second, [second])).toBe(true);
    expect(offersCompare(first, [first, third])).toBe(true);
  });
});
