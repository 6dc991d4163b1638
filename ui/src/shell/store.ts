import { useStore } from 'zustand';
import { engineJson } from '../engine';
import { browserStorage } from '../lib/storage';
import { storeAction, workspaceStore } from '../workspace';
import type { Project } from '../workspace/records';
import { createOpenProject } from './open-project';
import { createShellStore, type ShellState } from './shell-store';

/** The shell's own state: page, dialogs, flags, directory, theme and open disclosure. */
export const shellStore = createShellStore({
  storage: browserStorage(),
  windowWidth: window.innerWidth,
  prefersLight: window.matchMedia?.('(prefers-color-scheme: light)').matches ?? false,
});

export function useShell<T>(selector: (state: ShellState) => T): T {
  return useStore(shellStore, selector);
}

const openProject = createOpenProject({
  workspace: workspaceStore,
  shell: shellStore,
  post: (path, body) => engineJson(path, body),
});

/** The open-project handler, always run as a store action. */
export function openProjectAction(project: Project): Promise<void> {
  return storeAction(() => openProject(project));
}
