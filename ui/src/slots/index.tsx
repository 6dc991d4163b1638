/*
 * Places where the shell puts views that are built on their own: the library and connect
 * pages, the canvas and comparison, the directory and side panels, the dialogs, the update
 * button and the import/export handlers. Each slot fixes what the shell hands its view. Until
 * a view lands, its slot renders nothing (and a missing handler hides its controls), so the
 * interface never shows a stand-in for something it cannot do yet.
 */
import { ScreenDirectory as Directory } from '../directory';
import type { Project } from '../workspace/records';
import { lazySlot } from './lazy-slot';

export interface LibraryPageProps {
  onOpen(project: Project): void;
  onConnect(): void;
  onImport(): void;
}
export { LibraryPage } from '../library/LibraryPage';

export interface ConnectPageProps {
  onOpen(project: Project): void;
  /** After a setup hand-off: shows the project's activity. */
  onSent(project: Project): void;
}
export const ConnectPage = lazySlot(() =>
  import('../connect/ConnectPage').then((m) => m.ConnectPage),
);

export interface ScreenDirectoryProps {
  project: Project;
  /** At narrow widths the directory floats over the canvas. */
  floating: boolean;
}
export function ScreenDirectory({ project, floating }: ScreenDirectoryProps) {
  return <Directory projectId={project.id} floating={floating} />;
}

export interface ProjectViewProps {
  project: Project;
}
// The canvas and everything behind it (the node-graph component, the comparison) and the
// dialogs load on first use: the first paint of any page needs none of them.
export const ScreenCanvas = lazySlot(() =>
  import('../canvas/ScreenCanvas').then((m) => m.ScreenCanvas),
);
export const ComparisonView = lazySlot(() =>
  import('../comparison/ComparisonView').then((m) => m.ComparisonView),
);

export interface SendHandlerProps extends ProjectViewProps {
  onSend(commentIds: string[]): void;
}
// The side panels stay in the first chunk: a panel that arrived after its click would narrow the
// canvas after the canvas had centred its selection.
export { ScreenPanel } from '../screen-panel';
export { FeedbackPanel } from '../feedback';
export { ActivityPanel } from '../activity';

export interface DialogProps {
  onClose(): void;
}
export const UpdateSettingsDialog = lazySlot(() =>
  import('../updates/UpdateSettingsDialog').then((m) => m.UpdateSettingsDialog),
);
export const ProjectSettingsDialog = lazySlot(() =>
  import('../settings/ProjectSettingsDialog').then((m) => m.ProjectSettingsDialog),
);
export const DesignSheet = lazySlot(() =>
  import('../design-sheet/DesignSheet').then((m) => m.DesignSheet),
);
export const SendDialog = lazySlot(() => import('../handoff').then((m) => m.SendDialog));

/** The top bar's "Restart to Update" button, shown when an update is ready. */
export { RestartToUpdateButton as RestartToUpdate } from '../updates/RestartToUpdateButton';

/** Moves project files in and out; the shell's Import and Export controls appear once set. */
export interface TransferHandlers {
  importProject: (() => Promise<void>) | null;
  exportProject: ((project: Project) => Promise<void>) | null;
}
export { transferHandlers } from '../transfer';
