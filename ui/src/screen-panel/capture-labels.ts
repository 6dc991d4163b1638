import { clockTime, titleCase } from '../workspace/labels';
import type { Capture } from '../workspace/records';

export const platformLabel = (platform: string) =>
  platform === 'ios' ? 'iOS' : titleCase(platform);

// Formatters are made once: making one per row costs more than drawing the row.
const MONTH_DAY = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' });
const LOCAL_TIME = new Intl.DateTimeFormat(undefined, {
  year: 'numeric',
  month: 'numeric',
  day: 'numeric',
  hour: 'numeric',
  minute: 'numeric',
  second: 'numeric',
});

/** Month abbreviation and day in US English, then local hours and minutes. */
export function captureTime(createdAt: string): string {
  const at = new Date(createdAt);
  if (Number.isNaN(at.getTime())) return createdAt;
  return `${MONTH_DAY.format(at)} ${clockTime(createdAt)}`;
}

/** The time in the local format, as the compare button names it. */
export function localTime(createdAt: string): string {
  const at = new Date(createdAt);
  return Number.isNaN(at.getTime()) ? createdAt : LOCAL_TIME.format(at);
}

export const deviceLine = (capture: Capture) =>
  `${capture.deviceName || capture.device || platformLabel(capture.platform)} · ${capture.locale}`;
