/** Which agents a hand-off dialog offers, which it picks, and how its controls read. */
export type Agent = 'codex' | 'claude' | 'export';

export const AGENTS: readonly { value: Agent; label: string }[] = [
  { value: 'codex', label: 'Codex' },
  { value: 'claude', label: 'Claude' },
  { value: 'export', label: 'Task Brief' },
];

/** The engine's answer about installed agents, as a dialog holds it. */
export type ToolsState =
  | { status: 'checking' }
  | { status: 'known'; available: ReadonlySet<string> }
  | { status: 'failed'; message: string };

export const CHECKING: ToolsState = { status: 'checking' };

/** The tools list as the engine sends it; other entries and fields are ignored. */
export function availableTools(list: unknown): ReadonlySet<string> {
  if (!Array.isArray(list)) throw new Error('The engine sent a tools list that cannot be read.');
  const available = new Set<string>();
  for (const tool of list) {
    if (
      tool &&
      typeof tool === 'object' &&
      tool.available === true &&
      typeof tool.name === 'string'
    )
      available.add(tool.name);
  }
  return available;
}

const toolAvailable = (tools: ToolsState, agent: Agent) =>
  tools.status === 'known' && tools.available.has(agent);

export function agentEnabled(agent: Agent, tools: ToolsState, imported: boolean): boolean {
  if (agent === 'export') return true;
  return !imported && toolAvailable(tools, agent);
}

/** Codex, then Claude, when installed for a connected project; a brief otherwise. */
export function defaultAgent(tools: ToolsState, imported: boolean): Agent {
  for (const agent of ['codex', 'claude'] as const)
    if (agentEnabled(agent, tools, imported)) return agent;
  return 'export';
}

/** The send dialog's tooltip on an agent whose command-line tool is not installed. */
export function agentTooltip(agent: Agent, tools: ToolsState): string | undefined {
  if (agent === 'export' || tools.status === 'checking') return undefined;
  return toolAvailable(tools, agent) ? undefined : 'CLI Unavailable';
}

export function sendTitle(count: number): string {
  return count === 1 ? 'Send 1 Comment' : `Send ${count} Comments`;
}

export function primaryLabel(agent: Agent, sending: boolean): string {
  if (sending) return 'Sending…';
  if (agent === 'export') return 'Prepare Brief';
  return `Send to ${AGENTS.find((choice) => choice.value === agent)!.label}`;
}
