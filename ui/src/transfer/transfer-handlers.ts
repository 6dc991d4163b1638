import { z } from 'zod';
import type { DesktopBridge } from '../engine';
import type { ShellStore } from '../shell/shell-store';
import type { TransferHandlers } from '../slots';
import type { Project } from '../workspace/records';
import type { WorkspaceStore } from '../workspace/store';
import { exportFileName } from './file-name';

export interface TransferDeps {
  desktop(): DesktopBridge | undefined;
  engineFetch(path: string, body?: unknown): Promise<Response>;
  engineJson(path: string, body?: unknown): Promise<unknown>;
  workspace: WorkspaceStore;
  shell: ShellStore;
  pickFile(accept: string): Promise<File | null>;
  offerDownload(file: Blob, name: string): void;
}

const FILTER_NAME = 'Devaroruv';
const IMPORT_ACCEPT = '.dadero,.zip';

const importedProject = z.looseObject({ id: z.string().min(1) });

function chosenPath(answer: unknown): string | null {
  return typeof answer === 'string' && answer !== '' ? answer : null;
}

/**
 * Import and export of project files. Each handler resolves when its request has ended and
 * throws its failure, so the store action around it reports it; a cancelled dialog ends quietly.
 */
export function createTransferHandlers(deps: TransferDeps): Required<{
  [K in keyof TransferHandlers]: NonNullable<TransferHandlers[K]>;
}> {
  const { shell, workspace } = deps;

  async function transferring<T>(work: () => Promise<T>): Promise<T> {
    shell.getState().set({ transferring: true });
    try {
      return await work();
    } finally {
      shell.getState().set({ transferring: false });
    }
  }

  async function importProject(): Promise<void> {
    const bridge = deps.desktop();
    let send: () => Promise<unknown>;
    if (bridge) {
      const source = chosenPath(
        await bridge.invoke('dialog.open', {
          title: 'Import',
          filters: [{ name: FILTER_NAME, extensions: ['dadero', 'zip'] }],
        }),
      );
      if (!source) return;
      send = () => deps.engineJson('/import-file', { source });
    } else {
      const file = await deps.pickFile(IMPORT_ACCEPT);
      if (!file) return;
      send = async () => (await deps.engineFetch('/import', file)).json();
    }
    const answer = importedProject.safeParse(await transferring(send));
    if (!answer.success) throw new Error('The engine did not name the imported project.');
    await workspace.getState().refresh();
    const switching = workspace.getState().selectProject(answer.data.id);
    shell.getState().setPage('workspace');
    await switching;
  }

  async function exportProject(project: Project): Promise<void> {
    const name = exportFileName(project.name);
    const query = `projectId=${encodeURIComponent(project.id)}`;
    const bridge = deps.desktop();
    await transferring(async () => {
      if (bridge) {
        const destination = chosenPath(
          await bridge.invoke('dialog.save', {
            title: 'Export',
            suggestedName: name,
            filters: [{ name: FILTER_NAME, extensions: ['dadero'] }],
          }),
        );
        if (!destination) return;
        await deps.engineJson('/export-file', { projectId: project.id, destination });
      } else {
        const response = await deps.engineFetch(`/export?${query}`);
        deps.offerDownload(await response.blob(), name);
      }
    });
  }

  return { importProject, exportProject };
}
