import { Send } from 'lucide-react';
import { useMemo, useState } from 'react';
import { DialogFrame } from '../components/dialog';
import { MAX_SEND, useWorkspace, type Project } from '../workspace';
import { defaultAgent, primaryLabel, sendTitle, type Agent } from './agent-rules';
import { AgentControl } from './AgentControl';
import { BriefView } from './BriefView';
import { createSendSession } from './handoff-session';
import { drafts, handOffDeps } from './requests';
import { sendLines } from './send-content';
import { useHandOffRun } from './use-hand-off-run';
import { useTools } from './use-tools';
import './handoff.css';

export interface SendDialogProps {
  project: Project;
  commentIds: string[];
  onClose(): void;
}

/** Hands chosen draft comments of the project to an agent, or turns them into a brief. */
export function SendDialog({ project, commentIds, onClose }: SendDialogProps) {
  const comments = useWorkspace((state) => state.data.comments);
  const screens = useWorkspace((state) => state.data.screens);
  const lines = useMemo(
    () => sendLines(comments, screens, project.id, commentIds),
    [comments, screens, project.id, commentIds],
  );
  const tools = useTools(project.id);
  const [chosen, setChosen] = useState<Agent | null>(null);
  const agent = chosen ?? defaultAgent(tools, project.imported);
  const [instruction, setInstruction] = useState(() => drafts.read(project.id));
  const [session] = useState(() => createSendSession(handOffDeps));
  const { sending, error, brief, primary, run } = useHandOffRun(onClose);

  const toolsError = tools.status === 'failed' ? tools.message : '';
  const count = lines.length;
  const disabled = sending || tools.status === 'checking' || count === 0 || count > MAX_SEND;

  const send = () =>
    run(() => session.send({ projectId: project.id, commentIds, agent, instruction }));

  if (brief !== null) {
    return (
      <DialogFrame title="Task Brief" onClose={onClose}>
        <BriefView brief={brief} copyLabel="Copy Brief" tick onDone={onClose} />
      </DialogFrame>
    );
  }

  return (
    <DialogFrame title={sendTitle(count)} onClose={onClose}>
      <div className="dialog-content">
        <AgentControl
          tools={tools}
          imported={project.imported}
          value={agent}
          onChange={setChosen}
          tooltips
        />
        <div className="handoff-field">
          <span className="dialog-label">Comments</span>
          <ul className="handoff-comments">
            {lines.map((line) => (
              <li key={line.id}>
                <span className="handoff-code">{line.code}</span>
                <span className="handoff-body">{line.body}</span>
              </li>
            ))}
          </ul>
        </div>
        <label className="handoff-field">
          <span className="dialog-label">Instruction</span>
          <textarea
            className="field handoff-instruction"
            rows={3}
            placeholder="Optional"
            value={instruction}
            onChange={(event) => {
              setInstruction(event.target.value);
              drafts.write(project.id, event.target.value);
            }}
          />
        </label>
        <p className="dialog-error" role="alert">
          {error || toolsError}
        </p>
      </div>
      <footer className="dialog-footer">
        <span className="dialog-footer-note" title={project.root || undefined}>
          {project.root || 'Imported Snapshot'}
        </span>
        <button type="button" className="button" onClick={onClose}>
          Cancel
        </button>
        <button
          ref={primary}
          type="button"
          className="button button-primary"
          disabled={disabled}
          onClick={() => void send()}
        >
          {agent !== 'export' && !sending && <Send aria-hidden />}
          {primaryLabel(agent, sending)}
        </button>
      </footer>
    </DialogFrame>
  );
}
