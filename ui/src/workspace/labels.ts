import type { Comment } from './records';

// Word characters are letters, combining marks and digits of any script, and the underscore,
// so that the letter after "é" in "réglages" does not count as the start of a word.
const WORD_START = /(?<![\p{L}\p{M}\p{N}_])\p{Ll}/gu;
const WHOLE_AND = /(?<![\p{L}\p{M}\p{N}_])And(?![\p{L}\p{M}\p{N}_])/gu;

/** Turns ids and names into display text: *sign_in_and_upFlow* becomes *Sign In and Up Flow*. */
export function titleCase(text: string): string {
  return text
    .replace(/([a-z])([A-Z])/g, '$1 $2')
    .replace(/_+/g, ' ')
    .replace(WORD_START, (letter) => letter.toUpperCase())
    .replace(WHOLE_AND, 'and');
}

const STATUS_LABELS: Record<string, string> = {
  draft: 'Draft',
  sent: 'Sent',
  'in-progress': 'In Progress',
  ready: 'Ready',
  resolved: 'Resolved',
  queued: 'Queued',
  running: 'Running',
  failed: 'Failed',
  cancelled: 'Cancelled',
  exported: 'Exported',
  building: 'Building',
  capturing: 'Capturing',
  complete: 'Complete',
  superseded: 'Superseded',
  closed: 'Stopped',
  launching: 'Launching',
  live: 'Live',
  verified: 'Verified',
  captured: 'Captured',
  imported: 'Imported',
};

export function statusLabel(status: string): string {
  return Object.hasOwn(STATUS_LABELS, status) ? STATUS_LABELS[status] : titleCase(status);
}

export function phaseLabel(phase: string): string {
  return phase === 'failed' ? 'Build Failed' : statusLabel(phase);
}

const MINUTE = 60;
const HOUR = 3_600;
const DAY = 86_400;

/** A short label for how long ago a time was; drawn when a view renders, it does not tick. */
export function relativeTime(time: string | null | undefined, now: number = Date.now()): string {
  if (!time) return 'No Capture';
  const at = Date.parse(time);
  if (Number.isNaN(at)) return time;
  const seconds = Math.max(0, (now - at) / 1000);
  if (seconds < MINUTE) return 'Just Now';
  if (seconds < HOUR) return `${Math.floor(seconds / MINUTE)}m Ago`;
  if (seconds < DAY) return `${Math.floor(seconds / HOUR)}h Ago`;
  return new Date(at).toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

/** Local hours and minutes, two digits each; null for a time that does not parse. */
export function clockTime(time: string): string | null {
  const at = new Date(time);
  if (Number.isNaN(at.getTime())) return null;
  return `${twoDigits(at.getHours())}:${twoDigits(at.getMinutes())}`;
}

export const MAX_SEND = 200;

/** The ticked drafts, in comment-list order, at most as many as one hand-off takes. */
export function selectedDrafts(
  comments: readonly Comment[],
  selectedIds: readonly string[],
): string[] {
  const selected = new Set(selectedIds);
  return comments
    .filter((comment) => comment.status === 'draft' && selected.has(comment.id))
    .slice(0, MAX_SEND)
    .map((comment) => comment.id);
}
