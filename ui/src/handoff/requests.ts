import { z } from 'zod';
import { engineJson, enginePath } from '../engine';
import { browserDraftStorage } from '../screen-panel/draft-storage';
import { workspaceStore } from '../workspace';
import { availableTools } from './agent-rules';
import type { HandOffDeps } from './handoff-session';
import { instructionDrafts } from './instruction-drafts';

const briefAnswer = z.object({ text: z.string() });

export async function fetchBrief(batchId: string): Promise<string> {
  const result = briefAnswer.safeParse(await engineJson(enginePath`/brief/${batchId}`));
  if (!result.success) throw new Error('The engine sent a brief that cannot be read.');
  return result.data.text;
}

export async function fetchAvailableTools(): Promise<ReadonlySet<string>> {
  return availableTools(await engineJson('/tools'));
}

export const drafts = instructionDrafts(browserDraftStorage);

/** The real engine and store behind both hand-off dialogs. */
export const handOffDeps: HandOffDeps = {
  post: (path, body) => engineJson(path, body),
  fetchBrief,
  refresh: () => workspaceStore.getState().refresh(),
  update: (patch) => workspaceStore.getState().update(patch),
  drafts,
};
