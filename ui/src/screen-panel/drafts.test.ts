import { describe, expect, it } from 'vitest';
import { EMPTY_DRAFT, parseDraft, typeIntoDraft } from './drafts';
import { captureRecord } from './test-captures';

describe('reading a stored draft', () => {
  it.each([
    ['nothing stored', null, EMPTY_DRAFT],
    ['plain text', 'Move the button up', { ...EMPTY_DRAFT, body: 'Move the button up' }],
    ['JSON null', 'null', EMPTY_DRAFT],
    ['a JSON number', '42', EMPTY_DRAFT],
    ['a JSON list', '["a"]', EMPTY_DRAFT],
    [
      'a whole draft',
      '{"body":"Hi","pin":{"x":1,"y":0},"captureId":"c1","sourceRevision":"r1"}',
      { body: 'Hi', pin: { x: 1, y: 0 }, captureId: 'c1', sourceRevision: 'r1' },
    ],
    [
      'fields of the wrong kind',
      '{"body":7,"pin":{"x":"0.5","y":0.5},"captureId":3,"sourceRevision":{}}',
      EMPTY_DRAFT,
    ],
    [
      'a pin outside the image',
      '{"body":"Hi","pin":{"x":1.2,"y":0.5}}',
      { ...EMPTY_DRAFT, body: 'Hi' },
    ],
    ['a pin that is not a point', '{"pin":[0.5,0.5]}', EMPTY_DRAFT],
  ])('%s', (_case, stored, expected) => {
    expect(parseDraft(stored)).toEqual(expected);
  });
});

describe('typing into a draft', () => {
  const shown = captureRecord('c2', { sourceRevision: 'r2' });

  it('binds an empty draft to the shown capture on the first keystroke', () => {
    expect(typeIntoDraft(EMPTY_DRAFT, 'M', shown, 'preview')).toEqual({
      body: 'M',
      pin: null,
      captureId: 'c2',
      sourceRevision: 'r2',
    });
  });

  it('binds to no capture and the preview revision when nothing is shown', () => {
    expect(typeIntoDraft(EMPTY_DRAFT, 'M', null, 'preview')).toMatchObject({
      captureId: null,
      sourceRevision: 'preview',
    });
    expect(typeIntoDraft(EMPTY_DRAFT, 'M', null, null).sourceRevision).toBeNull();
  });

  it('keeps the binding of a draft that has content, a pin alone included', () => {
    const written = { ...EMPTY_DRAFT, body: 'Mo', captureId: 'c1', sourceRevision: 'r1' };
    expect(typeIntoDraft(written, 'Mov', shown, null)).toEqual({ ...written, body: 'Mov' });
    const pinned = { ...EMPTY_DRAFT, pin: { x: 0.5, y: 0.5 }, captureId: 'c1' };
    expect(typeIntoDraft(pinned, 'M', shown, null).captureId).toBe('c1');
  });
});
