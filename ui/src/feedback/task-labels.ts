import { titleCase, type Batch } from '../workspace';

const AGENT_LABELS: Record<string, string> = {
  codex: 'Codex',
  claude: 'Claude',
  export: 'Task Brief',
};

export function agentLabel(agent: string): string {
  return Object.hasOwn(AGENT_LABELS, agent) ? AGENT_LABELS[agent] : titleCase(agent);
}

const ACTIVE_BATCH = new Set(['queued', 'running']);

/** Only a task that has not ended can be cancelled. */
export function isBatchActive(batch: Pick<Batch, 'status'>): boolean {
  return ACTIVE_BATCH.has(batch.status);
}
