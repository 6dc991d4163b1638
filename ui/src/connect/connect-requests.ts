import { desktopBridge, engineJson } from '../engine';
import { projectSchema } from '../workspace/schemas';
import type { Project } from '../workspace/records';

/** Asks the engine to detect the project in a folder; answers the project record. */
export async function detectProject(root: string): Promise<Project> {
  const answer = projectSchema.safeParse(await engineJson('/projects', { root }));
  if (!answer.success) throw new Error('The engine sent a project that cannot be read.');
  return answer.data;
}

/** Inside the desktop app, the native folder dialog; null when cancelled or in a browser. */
export async function chooseFolder(): Promise<string | null> {
  const bridge = desktopBridge();
  if (!bridge) return null;
  const chosen = await bridge.invoke('dialog.open', { title: 'Project Folder', directory: true });
  return typeof chosen === 'string' && chosen !== '' ? chosen : null;
}
