import { DirectorySearch } from './DirectorySearch';
import { FilterTabs } from './FilterTabs';
import { RegionList } from './RegionList';
import { useProjectScreens } from './use-project-screens';
import './directory.css';

interface ScreenDirectoryProps {
  projectId: string;
  floating: boolean;
}

/**
 * The project's regions and screens beside the canvas. The search and filter tabs dim cards on
 * the canvas; the list below them always shows every screen.
 */
export function ScreenDirectory({ projectId, floating }: ScreenDirectoryProps) {
  const screens = useProjectScreens(projectId);
  return (
    <nav className={floating ? 'directory directory-floating' : 'directory'} aria-label="Screens">
      <div className="directory-controls">
        <DirectorySearch />
        <FilterTabs projectId={projectId} screens={screens} />
      </div>
      <RegionList projectId={projectId} screens={screens} />
    </nav>
  );
}
