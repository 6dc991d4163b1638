import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, type RefObject } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { followEngineEvents } from '../engine';
import { browserStorage, errorMessage, writeQuietly } from '../lib/storage';
import {
  ConnectPage,
  DesignSheet,
  LibraryPage,
  ProjectSettingsDialog,
  SendDialog,
  transferHandlers,
  UpdateSettingsDialog,
} from '../slots';
import { applyTheme } from '../theme';
import { MAX_SEND, storeAction, useWorkspace, workspaceStore, type Project } from '../workspace';
import { LibraryBar } from './bars/LibraryBar';
import { WorkspaceBar } from './bars/WorkspaceBar';
import { ErrorBanner } from './ErrorBanner';
import { escapeOutcome, isSearchShortcut, isTextEntry } from './keys';
import { PageMain } from './pages/PageMain';
import { NoProjectPage, WorkspacePage } from './pages/WorkspacePage';
import { projectView } from './project-view';
import { THEME_KEY } from './shell-store';
import { openProjectAction, shellStore, useShell } from './store';
import './shell.css';

const themeStorage = browserStorage();

function useStartUp() {
  useEffect(() => {
    const { refresh } = workspaceStore.getState();
    void refresh();
    const stop = new AbortController();
    void followEngineEvents(() => void workspaceStore.getState().refresh(), stop.signal);
    return () => stop.abort();
  }, []);
}

function useTheme() {
  const theme = useShell((state) => state.theme);
  useEffect(() => {
    applyTheme(theme);
    writeQuietly(themeStorage, THEME_KEY, theme);
  }, [theme]);
}

function useGlobalKeys(searchRef: RefObject<HTMLInputElement | null>) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isSearchShortcut(event)) {
        event.preventDefault();
        searchRef.current?.focus();
        return;
      }
      if (event.key !== 'Escape') return;
      const workspace = workspaceStore.getState();
      const outcome = escapeOutcome({
        disclosureOpen: shellStore.getState().disclosure !== null,
        modalOpen: document.querySelector('[aria-modal="true"], dialog[open]') !== null,
        typing: isTextEntry(document.activeElement),
        comparing: workspace.compare !== null,
      });
      if (outcome === 'close-disclosures') shellStore.getState().set({ disclosure: null });
      else if (outcome === 'end-comparison') workspace.update({ compare: null });
      else if (outcome === 'close-panel') workspace.update({ panel: null });
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [searchRef]);
}

/** The root view: bars, banner, pages and dialogs, with live refresh and the global keys. */
export function InterfaceShell() {
  const searchRef = useRef<HTMLInputElement>(null);
  // The first drawing of the interface, for the start-up bench (StrictMode runs this twice).
  useLayoutEffect(() => {
    if (performance.getEntriesByName('interface drawn').length === 0)
      performance.mark('interface drawn');
  }, []);
  useStartUp();
  useTheme();
  useGlobalKeys(searchRef);

  const page = useShell((state) => state.page);
  const dialog = useShell((state) => state.dialog);
  const sendList = useShell((state) => state.sendList);
  // The lists alone, not the snapshot: a new revision with the same lists redraws nothing.
  const data = useWorkspace(
    useShallow((state) => ({
      projects: state.data.projects,
      screens: state.data.screens,
      comments: state.data.comments,
      jobs: state.data.jobs,
      nativePreviews: state.data.nativePreviews,
    })),
  );
  const projectId = useWorkspace((state) => state.projectId);
  const selectedComments = useWorkspace((state) => state.selectedComments);
  const view = useMemo(
    () => projectView(data, projectId, selectedComments),
    [data, projectId, selectedComments],
  );
  const project = view.project;

  const onSend = useCallback((ids: string[]) => shellStore.getState().set({ sendList: ids }), []);
  const closeDialog = useCallback(() => shellStore.getState().set({ dialog: null }), []);
  const onImport = useCallback(() => {
    const { importProject } = transferHandlers;
    if (importProject) void storeAction(importProject);
  }, []);
  const onSent = useCallback((sent: Project) => {
    const workspace = workspaceStore.getState();
    try {
      void workspace.selectProject(sent.id);
    } catch (failure) {
      workspace.update({ error: errorMessage(failure) });
      return;
    }
    workspace.update({ panel: 'activity' });
    shellStore.getState().setPage('workspace');
  }, []);

  const showsWorkspaceBar = page === 'workspace' && project !== null;

  return (
    <div className="app">
      {showsWorkspaceBar ? (
        <WorkspaceBar project={project} view={view} searchRef={searchRef} />
      ) : (
        <LibraryBar view={view} />
      )}
      <ErrorBanner />
      <div className="page">
        {page === 'library' && (
          <PageMain title="Library">
            <LibraryPage
              onOpen={openProjectAction}
              onConnect={() => shellStore.getState().setPage('connect')}
              onImport={onImport}
            />
          </PageMain>
        )}
        {page === 'connect' && (
          <PageMain title="Connect an App">
            <ConnectPage onOpen={openProjectAction} onSent={onSent} />
          </PageMain>
        )}
        {page === 'workspace' &&
          (project ? (
            <WorkspacePage project={project} view={view} onSend={onSend} />
          ) : (
            <PageMain title="Workspace">
              <NoProjectPage />
            </PageMain>
          ))}
      </div>

      {dialog === 'updates' && <UpdateSettingsDialog onClose={closeDialog} />}
      {dialog === 'settings' && project && (
        <ProjectSettingsDialog project={project} onClose={closeDialog} />
      )}
      {dialog === 'system' && <DesignSheet onClose={closeDialog} />}
      {sendList && project && (
        <SendDialog
          project={project}
          commentIds={sendList.slice(0, MAX_SEND)}
          onClose={() => shellStore.getState().set({ sendList: null })}
        />
      )}
    </div>
  );
}
