import { describe, expect, it } from 'vitest';
import { batchSchema, jobSchema, snapshotSchema } from '../workspace/schemas';
import {
  activityIcon,
  newestTasks,
  projectActivities,
  projectNativePreview,
  isJobActive,
  progressText,
  runningProgress,
  taskTitle,
} from './activity-model';
import { createNativeLog, logButtonLabel } from './native-log';

const at = (minute: number) => `2026-12-17T10:${String(minute).padStart(2, '0')}:00Z`;
const batch = (id: string, minute: number, extra: Record<string, unknown> = {}) =>
  batchSchema.parse({
    id,
    projectId: 'p1',
    agent: 'codex',
    status: 'complete',
    createdAt: at(minute),
    ...extra,
  });
const job = (id: string, status: string, progress?: unknown, projectId = 'p1') =>
  jobSchema.parse({ id, projectId, status, createdAt: at(1), progress });

describe('activity sections', () => {
  it('keeps the newest eight tasks and the project’s activity newest first', () => {
    const data = snapshotSchema.parse({
      batches: [
        ...Array.from({ length: 10 }, (_, i) => batch(`b${i}`, i)),
        batch('x', 59, { projectId: 'p2' }),
      ],
      activities: [
        { id: 'a1', projectId: 'p1', kind: 'capture', message: 'Old', createdAt: at(1) },
        { id: 'a2', projectId: 'p1', kind: 'agent', message: 'New', createdAt: at(7) },
        { id: 'a3', projectId: 'p2', kind: 'agent', message: 'Foreign', createdAt: at(9) },
      ],
      nativePreviews: [
        { projectId: 'p2', phase: 'live' },
        { projectId: 'p1', phase: 'failed', error: 'Boom' },
      ],
    });
    expect(newestTasks(data.batches, 'p1').map((task) => task.id)).toEqual([
      'b9',
      'b8',
      'b7',
      'b6',
      'b5',
      'b4',
      'b3',
      'b2',
    ]);
    expect(projectActivities(data.activities, 'p1').map((activity) => activity.message)).toEqual([
      'New',
      'Old',
    ]);
    expect(projectNativePreview(data.nativePreviews, 'p1')).toMatchObject({
      phase: 'failed',
      error: 'Boom',
    });
    expect(data.batches.map((task) => task.id)[0]).toBe('b0');
  });

  it.each([
    [{ kind: 'setup', commentIds: [] }, 'Codex · Setup'],
    [{ commentIds: [] }, 'Codex · 0 Comments'],
    [{ agent: 'export', commentIds: ['a', 'b'] }, 'Task Brief · 2 Comments'],
    [{ agent: 'claude', kind: 'setup' }, 'Claude · Setup'],
  ])('titles %o as %s', (extra, title) => expect(taskTitle(batch('b', 1, extra))).toBe(title));

  it.each([
    ['queued', true],
    ['building', true],
    ['capturing', true],
    ['complete', false],
    ['failed', false],
  ])('offers Cancel on a %s job: %s', (status, active) =>
    expect(isJobActive({ status })).toBe(active),
  );

  it.each([
    ['capture', 'camera'],
    ['source', 'code'],
    ['comment', 'speech'],
    ['agent', 'pulse'],
  ])('draws a %s activity with a %s', (kind, icon) => expect(activityIcon(kind)).toBe(icon));
});

describe('capture progress', () => {
  it.each([
    [{ done: 3, total: 12 }, '3 of 12'],
    [{ done: 14, total: 12 }, '12 of 12'],
    [{ done: 0, total: 0 }, null],
    [undefined, null],
  ])('reads %o as %s', (progress, text) => expect(progressText(progress)).toBe(text));

  it('drops a count it cannot read without losing the job', () => {
    expect(job('j', 'capturing', { done: 'x' }).progress).toBeUndefined();
  });

  it('rings the running captures of the project together', () => {
    const jobs = [
      job('a', 'capturing', { done: 2, total: 4 }),
      job('b', 'queued', { done: 0, total: 4 }),
      job('c', 'complete', { done: 9, total: 9 }),
      job('d', 'capturing', { done: 1, total: 1 }, 'p2'),
      job('e', 'building'),
    ];
    expect(runningProgress(jobs, 'p1')).toBe(0.25);
    expect(runningProgress([job('e', 'building')], 'p1')).toBeNull();
  });
});

describe('native log', () => {
  it('drops an answer that lands after the project changed, and starts over there', async () => {
    let answer: (text: string) => void = () => {};
    const log = createNativeLog(() => new Promise((resolve) => (answer = resolve)), 'A');
    expect(logButtonLabel(log.getState())).toBe('Show Log');
    const loading = log.load();
    expect(logButtonLabel(log.getState())).toBe('Loading…');
    log.setProject('B');
    answer('A’s log');
    await loading;
    expect(log.getState()).toEqual({ projectId: 'B', text: null, loading: false });
  });

  it('keeps the earlier log when a refresh fails', async () => {
    let fail = false;
    const log = createNativeLog(async () => {
      if (fail) throw new Error('ApiError: gone');
      return 'built';
    }, 'A');
    await log.load();
    expect(logButtonLabel(log.getState())).toBe('Refresh Log');
    fail = true;
    await expect(log.load()).rejects.toThrow('gone');
    expect(log.getState()).toEqual({ projectId: 'A', text: 'built', loading: false });
  });
});
