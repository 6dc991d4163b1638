import { Check, ChevronsUpDown } from 'lucide-react';
import { useRef } from 'react';
import { useWorkspace, type Project } from '../../workspace';
import { useDisclosure } from '../disclosure';
import { openProjectAction } from '../store';

export function ProjectSwitcher({ project }: { project: Project }) {
  const root = useRef<HTMLDivElement>(null);
  const { open, toggle, close, trigger } = useDisclosure('project-switcher', root);
  const projects = useWorkspace((state) => state.data.projects);

  return (
    <div className="disclosure" ref={root}>
      <button
        ref={trigger}
        type="button"
        className="button button-ghost project-switcher"
        aria-label="Choose Project"
        aria-expanded={open}
        onClick={toggle}
      >
        <span className="project-switcher-name">{project.name}</span>
        <ChevronsUpDown aria-hidden />
      </button>
      {open && (
        <div className="menu project-menu">
          {projects.map((candidate) => (
            <button
              key={candidate.id}
              type="button"
              className="menu-item"
              aria-current={candidate.id === project.id || undefined}
              onClick={() => {
                close();
                void openProjectAction(candidate);
              }}
            >
              <span className="menu-item-label">{candidate.name}</span>
              {candidate.id === project.id && <Check className="menu-item-check" aria-hidden />}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
