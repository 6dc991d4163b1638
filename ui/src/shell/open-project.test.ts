import { describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../lib/storage';
import { rawSnapshot } from '../test-support/fixtures';
import { parseSnapshot } from '../workspace/snapshot';
import { createWorkspaceStore, runStoreAction } from '../workspace/store';
import { createOpenProject } from './open-project';
import { createShellStore } from './shell-store';

function setup(post: (path: string, body: unknown) => Promise<unknown>) {
  const storage = memoryStorage({ 'orvel.project': 'shop' });
  const snapshot = rawSnapshot();
  const workspace = createWorkspaceStore({ getCached: async () => snapshot, storage });
  const shell = createShellStore({ storage, windowWidth: 1440, prefersLight: false });
  const openProject = createOpenProject({ workspace, shell, post });
  const project = (overrides: Record<string, unknown>) =>
    parseSnapshot(rawSnapshot()).projects.map((p) => ({ ...p, ...overrides }))[1];
  return { workspace, shell, storage, openProject, project };
}

const nativeConfig = {
  name: 'Bank',
  screens: [],
  edges: [],
  nativePreview: { target: 'macos', autoReload: true },
};

describe('open-project handler', () => {
  it('selects the project, shows the workspace and opens its live canvas', async () => {
    const post = vi.fn(async () => ({ ok: true }));
    const { workspace, shell, openProject, project } = setup(post);
    const opening: boolean[] = [];
    shell.subscribe((state) => opening.push(state.opening));
    await runStoreAction(workspace, () => openProject(project({ config: nativeConfig })));
    expect(post).toHaveBeenCalledWith('/native/open', { projectId: 'bank' });
    expect(workspace.getState()).toMatchObject({ projectId: 'bank', error: null });
    expect(shell.getState()).toMatchObject({ page: 'workspace', opening: false });
    expect(opening).toContain(true);
  });

  it.each([
    ['an imported snapshot', { imported: true, config: nativeConfig }],
    ['a project without a native preview', {}],
  ])('never asks for a live canvas for %s', async (_name, overrides) => {
    const post = vi.fn(async () => ({}));
    const { workspace, openProject, project } = setup(post);
    await runStoreAction(workspace, () => openProject(project(overrides)));
    expect(post).not.toHaveBeenCalled();
    expect(workspace.getState().projectId).toBe('bank');
  });

  it('keeps the project and the page when the live canvas fails to open', async () => {
    const { workspace, shell, openProject, project } = setup(async () => {
      throw new Error('The native build command is missing.');
    });
    await runStoreAction(workspace, () => openProject(project({ config: nativeConfig })));
    expect(workspace.getState()).toMatchObject({
      projectId: 'bank',
      error: 'The native build command is missing.',
    });
    expect(shell.getState()).toMatchObject({ page: 'workspace', opening: false });
  });

  it('keeps the opening flag until the latest of overlapping opens ends', async () => {
    const answers: (() => void)[] = [];
    const post = vi.fn(() => new Promise<unknown>((resolve) => answers.push(() => resolve({}))));
    const { workspace, shell, openProject, project } = setup(post);
    const first = runStoreAction(workspace, () => openProject(project({ config: nativeConfig })));
    await vi.waitFor(() => expect(answers).toHaveLength(1));
    const second = runStoreAction(workspace, () =>
      openProject({ ...project({ config: nativeConfig }), id: 'shop' }),
    );
    await vi.waitFor(() => expect(answers).toHaveLength(2));

    answers[0]();
    await first;
    expect(shell.getState().opening).toBe(true);
    answers[1]();
    await second;
    expect(shell.getState().opening).toBe(false);
  });

  it('stays on the current page when the project cannot be stored', async () => {
    const { workspace, shell, storage, openProject, project } = setup(async () => ({}));
    storage.failWrites = true;
    await runStoreAction(workspace, () => openProject(project({})));
    expect(shell.getState().page).toBe('library');
    expect(workspace.getState()).toMatchObject({
      projectId: 'shop',
      error: 'The quota has been exceeded.',
    });
  });
});
