import type { Capture } from '../workspace/records';

export interface DraftPin {
  x: number;
  y: number;
}

/** The unsent comment of one screen state. */
export interface CommentDraft {
  body: string;
  pin: DraftPin | null;
  captureId: string | null;
  sourceRevision: string | null;
}

export const EMPTY_DRAFT: CommentDraft = {
  body: '',
  pin: null,
  captureId: null,
  sourceRevision: null,
};

export const draftKey = (projectId: string | null, screenId: string, stateId: string) =>
  `orvel.draft.${projectId}.${screenId}.${stateId}`;

const fraction = (value: unknown): value is number =>
  typeof value === 'number' && value >= 0 && value <= 1;

const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

function readPin(value: unknown): DraftPin | null {
  if (value === null || typeof value !== 'object') return null;
  const { x, y } = value as Record<string, unknown>;
  return fraction(x) && fraction(y) ? { x, y } : null;
}

/**
 * Reads a stored draft field by field: text that is not JSON is the body of an otherwise empty
 * draft, and JSON of any other shape keeps only the fields that have the right kind.
 */
export function parseDraft(text: string | null): CommentDraft {
  if (text === null) return EMPTY_DRAFT;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return { ...EMPTY_DRAFT, body: text };
  }
  if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) return EMPTY_DRAFT;
  const fields = stored as Record<string, unknown>;
  return {
    body: typeof fields.body === 'string' ? fields.body : '',
    pin: readPin(fields.pin),
    captureId: textOrNull(fields.captureId),
    sourceRevision: textOrNull(fields.sourceRevision),
  };
}

export const hasContent = (draft: CommentDraft) => draft.body !== '' || draft.pin !== null;

/**
 * The draft after a keystroke. The first one binds an empty draft to what is shown: the shown
 * capture and its source revision, or no capture and the screen's preview revision.
 */
export function typeIntoDraft(
  draft: CommentDraft,
  body: string,
  shown: Capture | null,
  previewRevision: string | null,
): CommentDraft {
  if (hasContent(draft)) return { ...draft, body };
  return {
    ...draft,
    body,
    captureId: shown?.id ?? null,
    sourceRevision: shown?.sourceRevision ?? previewRevision ?? null,
  };
}

/** The draft pinned at a point of the shown capture, and bound to it. */
export function pinDraft(draft: CommentDraft, pin: DraftPin, shown: Capture): CommentDraft {
  return { ...draft, pin, captureId: shown.id, sourceRevision: shown.sourceRevision };
}
