import type { Project } from '../workspace/records';
import type { WorkspaceStore } from '../workspace/store';
import type { ShellStore } from './shell-store';

export interface OpenProjectDeps {
  workspace: WorkspaceStore;
  shell: ShellStore;
  post(path: string, body: unknown): Promise<unknown>;
}

/**
 * Opens a project in the workspace and, for a project with a live native canvas, asks the
 * engine to build and open it. Callers run it as a store action, so a failure shows in the
 * banner while the project stays selected and the workspace stays open.
 */
export function createOpenProject({ workspace, shell, post }: OpenProjectDeps) {
  // Opens may overlap (a second project chosen while the first still builds); the flag
  // belongs to the latest one, so an earlier open ending first leaves it set.
  let latest = 0;
  return async function openProject(project: Project): Promise<void> {
    // selectProject throws before switching when the project cannot be stored; the page
    // then stays where it is.
    const switching = workspace.getState().selectProject(project.id);
    shell.getState().setPage('workspace');
    await switching;
    if (!project.config.nativePreview || project.imported) return;
    const open = (latest += 1);
    shell.getState().set({ opening: true });
    try {
      await post('/native/open', { projectId: project.id });
      await workspace.getState().refresh();
    } finally {
      if (open === latest) shell.getState().set({ opening: false });
    }
  };
}
