/*
 * Places where the shell puts views that are built on their own: the library and connect
 * pages, the canvas and comparison, the directory and side panels, the dialogs, the update
 * button and the import/export handlers. Each slot fixes what the shell hands its view. Until
 * a view lands, its slot renders nothing (and a missing handler hides its controls), so the
 * interface never shows a stand-in for something it cannot do yet.
 */
import { ScreenDirectory as Directory } from '../directory';
import type { Project } from '../workspace/records';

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
export { ConnectPage } from '../connect/ConnectPage';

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
export { ScreenCanvas } from '../canvas/ScreenCanvas';
export { ComparisonView } from '../comparison/ComparisonView';

export interface SendHandlerProps extends ProjectViewProps {
  onSend(commentIds: string[]): void;
}
export { ScreenPanel } from '../screen-panel';
export { FeedbackPanel } from '../feedback';
export { ActivityPanel } from '../activity';

export interface DialogProps {
  onClose(): void;
}
export { UpdateSettingsDialog } from '../updates';
export { ProjectSettingsDialog } from '../settings/ProjectSettingsDialog';
export { DesignSheet } from '../design-sheet/DesignSheet';
export { SendDialog } from '../handoff';

/** The top bar's "Restart to Update" button, shown when an update is ready. */
export { RestartToUpdateButton as RestartToUpdate } from '../updates';

/** Moves project files in and out; the shell's Import and Export controls appear once set. */
export interface TransferHandlers {
  importProject: (() => Promise<void>) | null;
  exportProject: ((project: Project) => Promise<void>) | null;
}
export { transferHandlers } from '../transfer';
