import { AGENTS, agentEnabled, agentTooltip, type Agent, type ToolsState } from './agent-rules';

interface AgentControlProps {
  tools: ToolsState;
  imported: boolean;
  value: Agent;
  onChange(agent: Agent): void;
  /** Locks every choice, as the setup dialog does once it has tried. */
  locked?: boolean;
  /** The send dialog says why an agent cannot be picked. */
  tooltips?: boolean;
}

/** "Agent": Codex, Claude or a Task Brief, or "Checking Agents…" while the engine is asked. */
export function AgentControl({
  tools,
  imported,
  value,
  onChange,
  locked,
  tooltips,
}: AgentControlProps) {
  return (
    <div className="handoff-field">
      <span className="dialog-label" id="handoff-agent-label">
        Agent
      </span>
      {tools.status === 'checking' ? (
        <p className="handoff-checking">Checking Agents…</p>
      ) : (
        <div className="segmented" role="radiogroup" aria-labelledby="handoff-agent-label">
          {AGENTS.map((agent) => (
            <button
              key={agent.value}
              type="button"
              role="radio"
              className="segmented-option"
              aria-checked={agent.value === value}
              disabled={locked || !agentEnabled(agent.value, tools, imported)}
              title={tooltips ? agentTooltip(agent.value, tools) : undefined}
              onClick={() => onChange(agent.value)}
            >
              {agent.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
