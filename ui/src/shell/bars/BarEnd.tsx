import { Moon, Sun } from 'lucide-react';
import { RestartToUpdate } from '../../slots';
import type { Project } from '../../workspace';
import type { ProjectView } from '../project-view';
import { shellStore, useShell } from '../store';
import { WorkspaceMenu } from './WorkspaceMenu';

/** What both bars end with: the update button, the appearance toggle and the workspace menu. */
export function BarEnd({ project, view }: { project: Project | null; view: ProjectView }) {
  const theme = useShell((state) => state.theme);
  const toLight = theme === 'dark';
  return (
    <>
      <RestartToUpdate />
      <button
        type="button"
        className="button button-ghost button-icon"
        aria-label={toLight ? 'Use Light Appearance' : 'Use Dark Appearance'}
        title={toLight ? 'Light Appearance' : 'Dark Appearance'}
        onClick={() => shellStore.getState().toggleTheme()}
      >
        {toLight ? <Sun aria-hidden /> : <Moon aria-hidden />}
      </button>
      <WorkspaceMenu project={project} view={view} />
    </>
  );
}
