import { describe, expect, it } from 'vitest';
import { canvasKeyAction } from './canvas-keys';

const press = (key: string, held: { meta?: boolean; ctrl?: boolean; alt?: boolean } = {}) =>
  canvasKeyAction({
    key,
    metaKey: held.meta ?? false,
    ctrlKey: held.ctrl ?? false,
    altKey: held.alt ?? false,
  });

describe('canvas keys', () => {
  it.each([
    ['f', {}, { kind: 'fit' }],
    ['F', {}, { kind: 'fit' }],
    ['0', { meta: true }, { kind: 'fit' }],
    ['0', { ctrl: true }, { kind: 'fit' }],
    ['1', { ctrl: true }, { kind: 'actual-size' }],
    ['+', {}, { kind: 'step', direction: 'in' }],
    ['=', {}, { kind: 'step', direction: 'in' }],
    ['-', {}, { kind: 'step', direction: 'out' }],
    ['V', {}, { kind: 'tool', tool: 'Select' }],
    ['h', {}, { kind: 'tool', tool: 'Pan' }],
    ['c', {}, { kind: 'tool', tool: 'Comment' }],
    ['s', {}, { kind: 'toggle', option: 'states' }],
    ['L', {}, { kind: 'toggle', option: 'links' }],
    ['ArrowUp', {}, { kind: 'arrow', key: 'ArrowUp' }],
    ['=', { meta: true }, null], // Command+= is the page's, not the canvas's
    ['f', { ctrl: true }, null],
    ['0', {}, null],
    ['x', {}, null],
  ])('maps %s %o', (key, held, action) => {
    expect(press(key, held)).toEqual(action);
  });
});
