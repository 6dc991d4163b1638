import { expect, it } from 'vitest';
import { screenRecord } from '../test-support/fixtures';
import { commentSchema } from '../workspace/schemas';
import { sendLines } from './send-content';

const commentRecord = (fields: Record<string, string>) =>
  commentSchema.parse({
    stateId: 'default',
    status: 'draft',
    createdAt: '2026-12-01T10:00:00Z',
    ...fields,
  });

it('lists the current project’s comments among the ids, in snapshot order, with screen codes', () => {
  const screens = [
    screenRecord('s1', { projectId: 'p1', title: 'Home', group: 'A · Start' }),
    screenRecord('s9', { projectId: 'p2', title: 'Other', group: 'B · Else' }),
  ];
  const comments = [
    commentRecord({ id: 'c2', projectId: 'p1', screenId: 's1', body: 'Second' }),
    commentRecord({ id: 'c1', projectId: 'p1', screenId: 's1', body: 'First' }),
    commentRecord({ id: 'c3', projectId: 'p2', screenId: 's9', body: 'Foreign' }),
    commentRecord({ id: 'c4', projectId: 'p1', screenId: 's1', body: 'Not asked' }),
  ];
  const lines = sendLines(comments, screens, 'p1', ['c1', 'c3', 'gone', 'c2']);
  expect(lines.map((line) => [line.id, line.body])).toEqual([
    ['c2', 'Second'],
    ['c1', 'First'],
  ]);
  expect(lines[0].code).toMatch(/^A/);
  expect(sendLines(comments, screens, 'p1', ['c3', 'gone'])).toEqual([]);
});
