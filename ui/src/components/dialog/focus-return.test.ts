import { describe, expect, it } from 'vitest';
import { focusReturnTarget } from './focus-return';

const element = (isConnected: boolean, rects: number) => ({
  isConnected,
  getClientRects: () => ({ length: rects }),
});

describe('focusReturnTarget', () => {
  const menu = element(true, 1);
  it.each([
    ['the opener while it is shown', element(true, 1), 'opener'],
    ['the menu once the opener left the document', element(false, 1), 'menu'],
    ['the menu when the opener is hidden', element(true, 0), 'menu'],
    ['the menu when nothing had focus', null, 'menu'],
  ])('returns %s', (_name, opener, expected) => {
    expect(focusReturnTarget(opener, menu)).toBe(expected === 'opener' ? opener : menu);
  });
});
