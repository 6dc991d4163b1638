import { Send } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { DialogFrame } from '../components/dialog';
import { errorMessage } from '../lib/storage';
import { MAX_SEND, useWorkspace, workspaceStore, type Project } from '../workspace';
import { defaultAgent, primaryLabel, sendTitle, type Agent } from './agent-rules';
import { AgentControl } from './AgentControl';
import { BriefView } from './BriefView';
import { createSendSession } from './handoff-session';
import { drafts, handOffDeps } from './requests';
import { sendLines } from './send-content';
import { useFocusAfterBusy } from './use-focus-after-busy';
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
  const [sending, setSending] = useState(false);
  const [error, setError] = useState('');
  const [brief, setBrief] = useState<string | null>(null);
  const primary = useRef<HTMLButtonElement>(null);
  useFocusAfterBusy(sending, primary);
  const open = useRef(true);
  useEffect(() => {
    // Set here too: a development build mounts every effect twice, the cleanup in between.
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  const toolsError = tools.status === 'failed' ? tools.message : '';
  const count = lines.length;
  const disabled = sending || tools.status === 'checking' || count === 0 || count > MAX_SEND;

  const send = async () => {
    setSending(true);
    setError('');
    try {
      const text = await session.send({
        projectId: project.id,
        commentIds,
        agent,
        instruction,
      });
      if (!open.current) return;
      if (text === null) onClose();
      else setBrief(text);
    } catch (failure) {
      // Closed while sending: the banner is the one place left to say it failed.
      if (open.current) setError(errorMessage(failure));
      else workspaceStore.getState().update({ error: errorMessage(failure) });
    } finally {
      if (open.current) setSending(false);
    }
  };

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
