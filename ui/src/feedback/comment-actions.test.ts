import { describe, expect, it } from 'vitest';
import { commentActions, pillTone } from './comment-actions';

describe('comment row actions', () => {
  const both = { canSend: true, canView: true };
  const none = { canSend: false, canView: false };
  it.each([
    ['draft', 'c1', both, ['view', 'send', 'resolve']],
    ['draft', null, both, ['send', 'resolve']],
    ['draft', 'c1', none, ['resolve']],
    ['sent', 'c1', both, ['view', 'reopen']],
    ['in-progress', null, both, ['reopen']],
    ['ready', null, both, ['resolve', 'reopen']],
    ['ready', 'c1', { canSend: true, canView: false }, ['resolve', 'reopen']],
    ['resolved', 'c1', { canSend: true, canView: false }, ['reopen']],
    ['archived', null, none, ['reopen']],
  ] as const)(
    'a %s comment (capture %s, handlers %o) offers %o',
    (status, captureId, hosts, expected) => {
      expect(commentActions({ status, captureId }, hosts)).toEqual(expected);
    },
  );
});

describe('status pill tone', () => {
  it.each([
    ['draft', 'accent'],
    ['ready', 'green'],
    ['complete', 'green'],
    ['failed', 'red'],
    ['sent', 'plain'],
    ['running', 'plain'],
  ])('%s is %s', (status, tone) => {
    expect(pillTone(status)).toBe(tone);
  });
});
