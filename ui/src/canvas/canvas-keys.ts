import { isTextEntry } from '../shell/keys';
import type { Tool } from './map-options';

export type CanvasKeyAction =
  | { kind: 'fit' }
  | { kind: 'actual-size' }
  | { kind: 'step'; direction: 'in' | 'out' }
  | { kind: 'tool'; tool: Tool }
  | { kind: 'toggle'; option: 'states' | 'links' }
  | { kind: 'arrow'; key: 'ArrowRight' | 'ArrowLeft' | 'ArrowDown' | 'ArrowUp' };

const LETTERS: Record<string, CanvasKeyAction> = {
  f: { kind: 'fit' },
  v: { kind: 'tool', tool: 'Select' },
  h: { kind: 'tool', tool: 'Pan' },
  c: { kind: 'tool', tool: 'Comment' },
  s: { kind: 'toggle', option: 'states' },
  l: { kind: 'toggle', option: 'links' },
};

/** What a key does on the canvas; with Command or Control held only 0 and 1 count. */
export function canvasKeyAction(
  event: Pick<KeyboardEvent, 'key' | 'metaKey' | 'ctrlKey' | 'altKey'>,
): CanvasKeyAction | null {
  const { key } = event;
  if (event.metaKey || event.ctrlKey) {
    if (key === '0') return { kind: 'fit' };
    if (key === '1') return { kind: 'actual-size' };
    return null;
  }
  if (event.altKey) return null;
  if (key === '+' || key === '=') return { kind: 'step', direction: 'in' };
  if (key === '-') return { kind: 'step', direction: 'out' };
  if (key === 'ArrowRight' || key === 'ArrowLeft' || key === 'ArrowDown' || key === 'ArrowUp') {
    return { kind: 'arrow', key };
  }
  return LETTERS[key.toLowerCase()] ?? null;
}

/** Keys typed into fields, lists, editable text or tab rows are theirs, not the canvas's. */
export function keyBelongsElsewhere(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (isTextEntry(target)) return true;
  return target.closest('textarea, select, [contenteditable="true"], [role="tablist"]') !== null;
}
