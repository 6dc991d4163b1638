import type { Capture } from '../workspace/records';

/** A capture of state "default" of screen "home" in project "p"; callers override the rest. */
export function captureRecord(id: string, extra: Partial<Capture> = {}): Capture {
  return {
    id,
    projectId: 'p',
    screenId: 'home',
    stateId: 'default',
    status: 'captured',
    changed: false,
    createdAt: '2026-03-01T10:00:00Z',
    previousId: null,
    sourceRevision: `rev-${id}`,
    platform: 'ios',
    device: '',
    locale: 'en-US',
    ...extra,
  };
}
