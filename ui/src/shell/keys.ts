export type EscapeOutcome = 'close-disclosures' | 'end-comparison' | 'close-panel' | 'ignore';

export interface EscapeContext {
  disclosureOpen: boolean;
  modalOpen: boolean;
  typing: boolean;
  comparing: boolean;
}

/** What Escape does: open disclosures first, then the comparison, then the side panel. */
export function escapeOutcome({
  disclosureOpen,
  modalOpen,
  typing,
  comparing,
}: EscapeContext): EscapeOutcome {
  if (disclosureOpen) return 'close-disclosures';
  if (modalOpen || typing) return 'ignore';
  return comparing ? 'end-comparison' : 'close-panel';
}

const NON_TEXT_INPUTS = new Set([
  'button',
  'checkbox',
  'color',
  'file',
  'image',
  'radio',
  'range',
  'reset',
  'submit',
]);

/** Text inputs, text areas and selection lists keep Escape for themselves. */
export function isTextEntry(element: Element | null): boolean {
  if (!element) return false;
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  if (element instanceof HTMLInputElement) return !NON_TEXT_INPUTS.has(element.type);
  return element instanceof HTMLElement && element.isContentEditable;
}

export function isSearchShortcut(
  event: Pick<KeyboardEvent, 'key' | 'metaKey' | 'ctrlKey'>,
): boolean {
  return (event.metaKey || event.ctrlKey) && event.key.toLowerCase() === 'k';
}
