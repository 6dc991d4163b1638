import { z } from 'zod';
import type { WorkspaceData } from '../workspace';
import type { Agent } from './agent-rules';
import type { InstructionDrafts } from './instruction-drafts';
import { newRequestId } from './request-id';

/** What a hand-off needs from the engine and the store; the dialogs pass the real ones. */
export interface HandOffDeps {
  post(path: string, body: unknown): Promise<unknown>;
  fetchBrief(batchId: string): Promise<string>;
  refresh(): Promise<void>;
  update(patch: Partial<WorkspaceData>): void;
  drafts: InstructionDrafts;
  newId?: () => string;
}

const createdBatch = z.object({ id: z.string().min(1) });

function batchId(answer: unknown): string {
  const result = createdBatch.safeParse(answer);
  if (!result.success) throw new Error('The engine sent a task that cannot be read.');
  return result.data.id;
}

export interface SendRequest {
  projectId: string;
  commentIds: string[];
  agent: Agent;
  instruction: string;
}

/**
 * One send dialog's life: every attempt carries the same request id, so a retry after a failure
 * the engine did act on answers the task it already made instead of making a second.
 * Resolves to the brief for "export", null for a live agent.
 */
export function createSendSession(deps: HandOffDeps) {
  const requestId = (deps.newId ?? newRequestId)();
  return {
    requestId,
    async send(request: SendRequest): Promise<string | null> {
      const id = batchId(await deps.post('/batches', { ...request, requestId }));
      await deps.refresh();
      deps.update({ selectedComments: [], panel: 'feedback' });
      deps.drafts.remove(request.projectId);
      return request.agent === 'export' ? deps.fetchBrief(id) : null;
    },
  };
}

/**
 * One setup dialog's life: the first attempt fixes the agent and the request id for every
 * later one, and a press while an attempt runs is ignored. Resolves to the brief for "export",
 * null once a live agent has the task.
 */
export function createSetupSession(deps: HandOffDeps, projectId: string) {
  let fixed: { agent: Agent; requestId: string } | null = null;
  let running = false;
  return {
    get agent(): Agent | null {
      return fixed?.agent ?? null;
    },
    get running() {
      return running;
    },
    /** Undefined when the press was ignored. */
    async attempt(chosen: Agent): Promise<string | null | undefined> {
      if (running) return undefined;
      running = true;
      try {
        fixed ??= { agent: chosen, requestId: (deps.newId ?? newRequestId)() };
        const { agent, requestId } = fixed;
        const id = batchId(await deps.post('/setup', { projectId, agent, requestId }));
        await deps.refresh();
        if (agent === 'export') return await deps.fetchBrief(id);
        deps.update({ panel: 'activity' });
        return null;
      } finally {
        running = false;
      }
    },
  };
}
