import { useState } from 'react';
import { DialogFrame } from '../components/dialog';
import type { Project } from '../workspace';
import { defaultAgent, primaryLabel, type Agent } from './agent-rules';
import { AgentControl } from './AgentControl';
import { BriefView } from './BriefView';
import { createSetupSession } from './handoff-session';
import { handOffDeps } from './requests';
import { useHandOffRun } from './use-hand-off-run';
import { useTools } from './use-tools';
import './handoff.css';

export interface SetupDialogProps {
  project: Project;
  onClose(): void;
  /** Called once a live agent has the setup task. */
  onSent(project: Project): void;
}

/** Hands the setting up of a connected project to an agent, or to a brief. */
export function SetupDialog({ project, onClose, onSent }: SetupDialogProps) {
  const tools = useTools(project.id);
  const [session] = useState(() => createSetupSession(handOffDeps, project.id));
  const [chosen, setChosen] = useState<Agent | null>(null);
  const agent = session.agent ?? chosen ?? defaultAgent(tools, project.imported);
  const { sending, error, brief, primary, run } = useHandOffRun(() => onSent(project));

  const send = () => {
    if (session.running || tools.status === 'checking') return;
    void run(() => session.attempt(agent));
  };

  if (brief !== null) {
    return (
      <DialogFrame title="Task Brief" onClose={onClose}>
        <BriefView brief={brief} copyLabel="Copy Task Brief" onDone={onClose} />
      </DialogFrame>
    );
  }

  return (
    <DialogFrame title="Send Setup to Agent" onClose={onClose}>
      <div className="dialog-content">
        <AgentControl
          tools={tools}
          imported={project.imported}
          value={agent}
          onChange={setChosen}
          locked={session.agent !== null}
        />
        <div className="handoff-field">
          <span className="dialog-label">Project Folder</span>
          <code className="handoff-folder">{project.root || 'Imported Snapshot'}</code>
        </div>
        <p className="dialog-error" role="alert">
          {error || (tools.status === 'failed' ? tools.message : '')}
        </p>
      </div>
      <footer className="dialog-footer">
        <span className="dialog-footer-note" />
        <button type="button" className="button" onClick={onClose}>
          Cancel
        </button>
        <button
          ref={primary}
          type="button"
          className="button button-primary"
          disabled={sending || tools.status === 'checking'}
          onClick={() => void send()}
        >
          {primaryLabel(agent, sending)}
        </button>
      </footer>
    </DialogFrame>
  );
}
