import { z } from 'zod';
import { engineJson, enginePath } from '../engine';

const outputAnswer = z.object({ output: z.string() });

export async function fetchNativeOutput(projectId: string): Promise<string> {
  const result = outputAnswer.safeParse(
    await engineJson(enginePath`/native/output?projectId=${projectId}`),
  );
  if (!result.success) throw new Error('The engine sent a native preview log that cannot be read.');
  return result.data.output;
}

export const closeNativePreview = (projectId: string) => engineJson('/native/close', { projectId });

export const cancelJob = (id: string) => engineJson('/cancel', { id, kind: 'job' });
