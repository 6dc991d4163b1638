import { z } from 'zod';
import { engineJson, enginePath } from '../engine';
import { captureSchema } from '../workspace/schemas';
import type { Capture } from '../workspace/records';
import type { ScreenStateIds } from './capture-list';
import type { HistoryPage, NewComment } from './screen-session';

const pageSchema = z.looseObject({
  captures: z.array(captureSchema),
  next: z.string().nullable(),
});

function read<T>(schema: z.ZodType<T>, raw: unknown, what: string): T {
  const result = schema.safeParse(raw);
  if (result.success) return result.data;
  const issue = result.error.issues[0];
  const where = issue.path.length > 0 ? `${issue.path.join('.')}: ` : '';
  throw new Error(`The engine sent ${what} that cannot be read (${where}${issue.message}).`);
}

export async function getHistoryPage(
  { projectId, screenId, stateId }: ScreenStateIds,
  before: string | null,
): Promise<HistoryPage> {
  const query = enginePath`/capture-history?projectId=${projectId}&screenId=${screenId}&stateId=${stateId}`;
  const path = before === null ? query : query + enginePath`&before=${before}`;
  return read(pageSchema, await engineJson(path), 'a capture history page');
}

export async function getCaptureRecord(captureId: string): Promise<Capture> {
  return read(
    captureSchema,
    await engineJson(enginePath`/capture-record/${captureId}`),
    'a capture',
  );
}

export const postComment = (comment: NewComment) => engineJson('/comments', comment);

export const requestCapture = (projectId: string, screenId: string) =>
  engineJson('/capture', { projectId, screenIds: [screenId] });
