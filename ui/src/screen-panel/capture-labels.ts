import { clockTime, titleCase } from '../workspace/labels';
import type { Capture } from '../workspace/records';

export const platformLabel = (platform: string) =>
  platform === 'ios' ? 'iOS' : titleCase(platform);

/** Month abbreviation and day in US English, then local hours and minutes. */
export function captureTime(createdAt: string): string {
  const at = new Date(createdAt);
  if (Number.isNaN(at.getTime())) return createdAt;
  const day = at.toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
  return `${day} ${clockTime(createdAt)}`;
}

export const deviceLine = (capture: Capture) =>
  `${capture.deviceName || capture.device || platformLabel(capture.platform)} · ${capture.locale}`;
