import { CloudOff, LayoutGrid, LoaderCircle, ScanSearch, SlidersHorizontal } from 'lucide-react';
import {
  ActivityPanel,
  ComparisonView,
  FeedbackPanel,
  ScreenCanvas,
  ScreenDirectory,
  ScreenPanel,
} from '../../slots';
import { useMediaQuery } from '../../lib/use-media-query';
import { useWorkspace, workspaceStore, type Project } from '../../workspace';
import type { ProjectView } from '../project-view';
import { shellStore, useShell } from '../store';
import { StatusMessage } from './StatusMessage';

/** At this width or less the directory floats over the canvas. */
const FLOATING_DIRECTORY = '(max-width: 760px)';

function CanvasOverlay({ view }: { view: ProjectView }) {
  const waiting = useWorkspace((state) => state.workspaceProjectId !== state.projectId);
  const failed = useWorkspace((state) => state.error !== null);
  if (waiting && failed) {
    return (
      <div className="canvas-overlay">
        <StatusMessage icon={<CloudOff aria-hidden />} heading="Workspace Unavailable">
          <button
            type="button"
            className="button"
            onClick={() => void workspaceStore.getState().refresh()}
          >
            Retry
          </button>
        </StatusMessage>
      </div>
    );
  }
  if (waiting) {
    return (
      <div className="canvas-overlay">
        <StatusMessage
          icon={<LoaderCircle className="spin" aria-hidden />}
          heading="Loading Screens…"
        />
      </div>
    );
  }
  if (view.screens.length > 0) return null;
  return (
    <div className="canvas-overlay">
      <StatusMessage icon={<ScanSearch aria-hidden />} heading="No Screens Found">
        <button
          type="button"
          className="button"
          onClick={() => shellStore.getState().set({ dialog: 'settings' })}
        >
          <SlidersHorizontal aria-hidden />
          Project Settings
        </button>
      </StatusMessage>
    </div>
  );
}

function SidePanel({ project, onSend }: { project: Project; onSend(ids: string[]): void }) {
  const panel = useWorkspace((state) => state.panel);
  if (panel === 'screen') return <ScreenPanel project={project} onSend={onSend} />;
  if (panel === 'feedback') return <FeedbackPanel project={project} onSend={onSend} />;
  if (panel === 'activity') return <ActivityPanel project={project} />;
  return null;
}

interface WorkspacePageProps {
  project: Project;
  view: ProjectView;
  onSend(ids: string[]): void;
}

export function WorkspacePage({ project, view, onSend }: WorkspacePageProps) {
  const directoryOpen = useShell((state) => state.directoryOpen);
  const comparing = useWorkspace((state) => state.compare !== null);
  const floating = useMediaQuery(FLOATING_DIRECTORY);
  return (
    <div className="workspace">
      {directoryOpen && (
        <div className="directory-slot">
          <ScreenDirectory key={project.id} project={project} floating={floating} />
        </div>
      )}
      <main className="canvas-area" aria-label="Screenshot Archive">
        <h1 className="visually-hidden">{project.name}</h1>
        {comparing ? <ComparisonView project={project} /> : <ScreenCanvas project={project} />}
        <CanvasOverlay view={view} />
      </main>
      <div className="panel-slot">
        <SidePanel project={project} onSend={onSend} />
      </div>
    </div>
  );
}

export function NoProjectPage() {
  const loaded = useWorkspace((state) => state.loaded);
  return (
    <div className="page-centre">
      <StatusMessage
        icon={loaded ? <LayoutGrid aria-hidden /> : <LoaderCircle className="spin" aria-hidden />}
        heading={loaded ? 'No Project Selected' : 'Connecting…'}
      >
        <button
          type="button"
          className="button button-primary"
          onClick={() => shellStore.getState().setPage('library')}
        >
          Library
        </button>
      </StatusMessage>
    </div>
  );
}
