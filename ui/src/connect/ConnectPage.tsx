import { BookOpen, FolderOpen, LoaderCircle, MonitorPlay, Send } from 'lucide-react';
import { useId, useMemo, useRef, useState, type FormEvent } from 'react';
import { SetupDialog } from '../handoff';
import { errorMessage } from '../lib/storage';
import type { ConnectPageProps } from '../slots';
import { useWorkspace, workspaceStore, type Project } from '../workspace';
import { connectSteps } from './connect-model';
import { chooseFolder, detectProject } from './connect-requests';
import { GuideDialog } from './GuideDialog';
import { InventoryPreview } from './InventoryPreview';
import { StepList } from './StepList';
import '../components/fields.css';
import './connect.css';

type OpenDialog = 'setup' | 'guide' | null;

/** Adds a project: names its folder, detects it, and shows what a live canvas still needs. */
export function ConnectPage({ onOpen, onSent }: ConnectPageProps) {
  const [folder, setFolder] = useState('');
  const [detected, setDetected] = useState<Project | null>(null);
  const [detecting, setDetecting] = useState(false);
  const [error, setError] = useState('');
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const input = useRef<HTMLInputElement>(null);
  const inputId = useId();
  const errorId = useId();

  const nativeRecord = useWorkspace((state) =>
    detected
      ? state.data.nativePreviews.find((record) => record.projectId === detected.id)
      : undefined,
  );
  const steps = useMemo(() => connectSteps(detected, nativeRecord), [detected, nativeRecord]);

  const editFolder = (text: string) => {
    setFolder(text);
    setDetected(null);
    setError('');
  };

  const browse = async () => {
    try {
      const chosen = await chooseFolder();
      if (chosen === null) {
        input.current?.focus();
        return;
      }
      setFolder(chosen);
      setDetected(null);
      setError('');
    } catch (failure) {
      setError(errorMessage(failure));
    }
  };

  const detect = async (event: FormEvent) => {
    event.preventDefault();
    const root = folder.trim();
    if (detecting || root === '') return;
    setDetecting(true);
    setError('');
    try {
      const project = await detectProject(root);
      setDetected(project);
      const workspace = workspaceStore.getState();
      await workspace.refresh();
      await workspace.selectProject(project.id);
    } catch (failure) {
      setError(errorMessage(failure));
      setDetected(null);
    } finally {
      setDetecting(false);
    }
  };

  const detectLabel = detecting ? 'Detecting…' : detected ? 'Detect Again' : 'Detect Project';

  return (
    <div className="connect">
      <section className="connect-form-side" aria-labelledby="connect-title">
        <h2 id="connect-title" className="connect-title">
          Connect an App
        </h2>
        <form className="connect-folder" onSubmit={(event) => void detect(event)}>
          <label className="field-label" htmlFor={inputId}>
            Project Folder
          </label>
          <div className="connect-folder-row">
            <input
              ref={input}
              id={inputId}
              className="field field-mono"
              value={folder}
              placeholder="/Users/you/Projects/App"
              spellCheck={false}
              autoComplete="off"
              disabled={detecting}
              aria-invalid={error !== '' || undefined}
              aria-describedby={error ? errorId : undefined}
              onChange={(event) => editFolder(event.target.value)}
            />
            <button type="button" className="button" onClick={() => void browse()}>
              <FolderOpen aria-hidden />
              Browse
            </button>
          </div>
          {error && (
            <p id={errorId} className="field-error" role="alert">
              {error}
            </p>
          )}
          <button
            type="submit"
            className="button button-primary connect-detect"
            disabled={detecting || folder.trim() === ''}
          >
            {detecting && <LoaderCircle className="spin" aria-hidden />}
            {detectLabel}
          </button>
        </form>
        <StepList steps={steps} />
        <div className="connect-actions">
          <button
            type="button"
            className="button"
            disabled={!detected}
            onClick={() => setDialog('setup')}
          >
            <Send aria-hidden />
            Send Setup to Agent
          </button>
          <button type="button" className="button" onClick={() => setDialog('guide')}>
            <BookOpen aria-hidden />
            Open Guide
          </button>
        </div>
        {detected && (
          <button
            type="button"
            className="button button-primary connect-open"
            onClick={() => onOpen(detected)}
          >
            <MonitorPlay aria-hidden />
            {detected.config.nativePreview ? 'Open Live Canvas' : 'Open Project'}
          </button>
        )}
      </section>
      <InventoryPreview project={detected} />
      {dialog === 'guide' && <GuideDialog onClose={() => setDialog(null)} />}
      {dialog === 'setup' && detected && (
        <SetupDialog
          project={detected}
          onClose={() => setDialog(null)}
          onSent={(project) => {
            setDialog(null);
            onSent(project);
          }}
        />
      )}
    </div>
  );
}
