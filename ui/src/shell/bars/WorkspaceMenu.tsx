import {
  Camera,
  Download,
  LayoutGrid,
  MoreHorizontal,
  Palette,
  Plug,
  Settings,
  SlidersHorizontal,
  SquareX,
  Upload,
} from 'lucide-react';
import { useRef, type MouseEvent } from 'react';
import { engineJson } from '../../engine';
import { transferHandlers } from '../../slots';
import { storeAction, type Project } from '../../workspace';
import { captureEntry } from '../capture-entry';
import { useDisclosure } from '../disclosure';
import type { ProjectView } from '../project-view';
import { openProjectAction, shellStore, useShell } from '../store';

function ProjectEntries({ project, view }: { project: Project; view: ProjectView }) {
  const transferring = useShell((state) => state.transferring);
  const opening = useShell((state) => state.opening);
  const { exportProject } = transferHandlers;
  const entry = captureEntry({
    nativeBuilding: view.nativeBuilding,
    opening,
    hasNativePreview: Boolean(project.config.nativePreview),
    hasActiveJobs: view.activeJobs.length > 0,
    hasCapture: Boolean(project.config.capture),
  });
  const pressCapture = () => {
    if (entry.action === 'open-live-canvas') void openProjectAction(project);
    else if (entry.action === 'capture')
      void storeAction(() => engineJson('/capture', { projectId: project.id }));
    else if (entry.action === 'set-up') shellStore.getState().set({ dialog: 'settings' });
  };

  return (
    <>
      <button
        type="button"
        className="menu-item"
        onClick={() => shellStore.getState().set({ dialog: 'settings' })}
      >
        <SlidersHorizontal aria-hidden />
        Project Settings
      </button>
      {exportProject && (
        <button
          type="button"
          className="menu-item"
          disabled={transferring}
          onClick={() => void storeAction(() => exportProject(project))}
        >
          <Upload aria-hidden />
          Export
        </button>
      )}
      {!project.imported && (
        <button
          type="button"
          className="menu-item"
          disabled={entry.disabled}
          onClick={pressCapture}
        >
          <Camera aria-hidden />
          {entry.label}
        </button>
      )}
      {!project.imported && view.nativePreview?.active && (
        <button
          type="button"
          className="menu-item"
          onClick={() =>
            void storeAction(() => engineJson('/native/close', { projectId: project.id }))
          }
        >
          <SquareX aria-hidden />
          Close Live Canvas
        </button>
      )}
      <div className="menu-separator" role="separator" />
    </>
  );
}

export function WorkspaceMenu({ project, view }: { project: Project | null; view: ProjectView }) {
  const root = useRef<HTMLDivElement>(null);
  const { open, toggle, close, trigger } = useDisclosure('workspace-menu', root);
  const transferring = useShell((state) => state.transferring);
  const { importProject } = transferHandlers;
  const shell = shellStore.getState();

  // Any button pressed inside the menu closes it.
  const closeOnButton = (event: MouseEvent) => {
    if ((event.target as Element).closest('button')) close();
  };

  return (
    <div className="disclosure" ref={root}>
      <button
        ref={trigger}
        type="button"
        className="button button-ghost button-icon"
        aria-label="Workspace Menu"
        title="Workspace Menu"
        aria-expanded={open}
        onClick={toggle}
      >
        <MoreHorizontal aria-hidden />
      </button>
      {open && (
        <div className="menu workspace-menu" onClick={closeOnButton}>
          {project && <ProjectEntries project={project} view={view} />}
          <button type="button" className="menu-item" onClick={() => shell.setPage('library')}>
            <LayoutGrid aria-hidden />
            Library
          </button>
          <button type="button" className="menu-item" onClick={() => shell.setPage('connect')}>
            <Plug aria-hidden />
            Connect an App
          </button>
          {importProject && (
            <button
              type="button"
              className="menu-item"
              disabled={transferring}
              onClick={() => void storeAction(importProject)}
            >
              <Download aria-hidden />
              Import
            </button>
          )}
          <div className="menu-separator" role="separator" />
          <button
            type="button"
            className="menu-item"
            onClick={() => shell.set({ dialog: 'updates' })}
          >
            <Settings aria-hidden />
            Settings
          </button>
          <button
            type="button"
            className="menu-item"
            onClick={() => shell.set({ dialog: 'system' })}
          >
            <Palette aria-hidden />
            Design System
          </button>
        </div>
      )}
    </div>
  );
}
