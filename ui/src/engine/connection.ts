import { z } from 'zod';
import type { DesktopBridge } from './desktop';

export interface ConnectionRecord {
  port: number;
  token: string;
}

export const ENGINE_NOT_RUNNING = 'The local engine is not running. Start it, then retry.';
export const CONNECTION_PATH = '/__orvel_connection';
const CONNECTION_DEADLINE_MS = 5_000;

const connectionSchema = z.looseObject({
  port: z.number().int().min(1).max(65_535),
  token: z.string().min(1),
});

function toRecord(value: unknown, source: string): ConnectionRecord {
  const parsed = connectionSchema.safeParse(value);
  if (!parsed.success) throw new Error(`The connection record from ${source} is not usable.`);
  return { port: parsed.data.port, token: parsed.data.token };
}

/**
 * Inside the desktop shell the record comes from its `connection` command (whose failure is
 * passed on as it is); in a plain browser from the same-origin path that the dev server answers.
 */
export async function loadConnectionRecord(
  fetchFn: typeof fetch,
  desktop: DesktopBridge | undefined,
): Promise<ConnectionRecord> {
  if (desktop) return toRecord(await desktop.invoke('connection'), 'the desktop shell');
  const response = await fetchFn(CONNECTION_PATH, {
    cache: 'no-store',
    signal: AbortSignal.timeout(CONNECTION_DEADLINE_MS),
  });
  if (!response.ok) throw new Error(ENGINE_NOT_RUNNING);
  return toRecord(await response.json(), CONNECTION_PATH);
}
