import { Activity, LayoutGrid, MessageSquare, PanelLeft, Send } from 'lucide-react';
import type { RefObject } from 'react';
import { useWorkspace, workspaceStore, type Panel, type Project } from '../../workspace';
import type { ProjectView } from '../project-view';
import { shellStore, useShell } from '../store';
import { BarEnd } from './BarEnd';
import { BuildStatus } from './BuildStatus';
import { CaptureProgressRing } from './CaptureProgressRing';
import { ProjectSwitcher } from './ProjectSwitcher';
import { SearchField } from './SearchField';

function togglePanel(panel: Panel) {
  const current = workspaceStore.getState().panel;
  workspaceStore.getState().update({ panel: current === panel ? null : panel });
}

interface WorkspaceBarProps {
  project: Project;
  view: ProjectView;
  searchRef: RefObject<HTMLInputElement | null>;
}

export function WorkspaceBar({ project, view, searchRef }: WorkspaceBarProps) {
  const panel = useWorkspace((state) => state.panel);
  const directoryOpen = useShell((state) => state.directoryOpen);
  const drafts = view.selectedDrafts;

  return (
    <header className="top-bar workspace-bar">
      <div className="top-bar-group">
        <button
          type="button"
          className="button button-ghost button-icon"
          aria-label="Library"
          title="Library"
          onClick={() => shellStore.getState().setPage('library')}
        >
          <LayoutGrid aria-hidden />
        </button>
        <button
          type="button"
          className="button button-ghost button-icon"
          aria-label="Toggle Screen Directory"
          title="Screen Directory"
          aria-pressed={directoryOpen}
          onClick={() => shellStore.getState().toggleDirectory()}
        >
          <PanelLeft aria-hidden />
        </button>
        <span className="top-bar-divider" aria-hidden />
        <ProjectSwitcher project={project} />
        <BuildStatus
          project={project}
          nativePreview={view.nativePreview}
          pressed={panel === 'activity'}
          onToggle={() => togglePanel('activity')}
        />
        <CaptureProgressRing projectId={project.id} />
      </div>

      <div className="top-bar-center">
        <SearchField inputRef={searchRef} />
      </div>

      <div className="top-bar-group top-bar-end">
        <button
          type="button"
          className="button button-ghost"
          aria-label="Feedback"
          aria-pressed={panel === 'feedback'}
          onClick={() => togglePanel('feedback')}
        >
          <MessageSquare aria-hidden />
          <span>Feedback</span>
          <span className="count">{view.openComments.length}</span>
        </button>
        <button
          type="button"
          className="button button-ghost activity-button"
          aria-label="Activity"
          title="Activity"
          aria-pressed={panel === 'activity'}
          onClick={() => togglePanel('activity')}
        >
          <Activity aria-hidden />
          <span className="activity-button-label">Activity</span>
        </button>
        {drafts.length > 0 && (
          <button
            type="button"
            className="button button-primary"
            onClick={() => shellStore.getState().set({ sendList: drafts })}
          >
            <Send aria-hidden />
            Send {drafts.length}
          </button>
        )}
        <BarEnd project={project} view={view} />
      </div>
    </header>
  );
}
