import { CloudOff, Download, LoaderCircle, Plus } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { StatusMessage } from '../shell/pages/StatusMessage';
import { useShell } from '../shell/store';
import type { LibraryPageProps } from '../slots';
import { QuendryMark } from '../shell/bars/QuendryMark';
import { relativeTime, useWorkspace, type Activity } from '../workspace';
import { recentActivity } from './library-model';
import { ProjectCard } from './ProjectCard';
import './library.css';

function EmptyLibrary({ onConnect, onImport }: Omit<LibraryPageProps, 'onOpen'>) {
  const failed = useWorkspace((state) => state.error !== null);
  const transferring = useShell((state) => state.transferring);
  return (
    <div className="library-status">
      <StatusMessage
        icon={failed ? <CloudOff aria-hidden /> : <QuendryMark />}
        heading={failed ? 'Workspace Unavailable' : 'Quendry'}
      >
        <button type="button" className="button button-primary" onClick={onConnect}>
          <Plus aria-hidden />
          Open Project
        </button>
        <button type="button" className="button" disabled={transferring} onClick={onImport}>
          <Download aria-hidden />
          Import
        </button>
      </StatusMessage>
    </div>
  );
}

/** The start page: every project as a card, the recent activity and the imported snapshots. */
export function LibraryPage({ onOpen, onConnect, onImport }: LibraryPageProps) {
  const loaded = useWorkspace((state) => state.loaded);
  const projects = useWorkspace((state) => state.data.projects);
  const storeActivities = useWorkspace((state) => state.data.activities);
  const [pool, setPool] = useState<ReadonlyMap<string, Activity[]>>(() => new Map());

  const onPreview = useCallback((projectId: string, activities: Activity[]) => {
    setPool((previous) => {
      if (previous.get(projectId) === activities) return previous;
      return new Map(previous).set(projectId, activities);
    });
  }, []);
  const recent = useMemo(() => recentActivity(pool, storeActivities), [pool, storeActivities]);
  const imported = useMemo(() => projects.filter((project) => project.imported), [projects]);

  if (!loaded) {
    return (
      <div className="library-status">
        <StatusMessage
          icon={<LoaderCircle className="spin" aria-hidden />}
          heading="Loading Projects…"
        />
      </div>
    );
  }
  if (projects.length === 0) return <EmptyLibrary onConnect={onConnect} onImport={onImport} />;

  return (
    <div className="library">
      <section className="library-section" aria-label="Projects">
        <div className="library-grid">
          {projects.map((project) => (
            <ProjectCard key={project.id} project={project} onOpen={onOpen} onPreview={onPreview} />
          ))}
        </div>
      </section>
      <div className="library-lists">
        <section className="library-list" aria-labelledby="library-recent">
          <h2 id="library-recent" className="library-list-title">
            Recent Activity
          </h2>
          {recent.length === 0 ? (
            <p className="library-list-empty">No Activity Yet</p>
          ) : (
            <ul className="library-rows">
              {recent.map((entry) => (
                <li key={entry.id} className="library-row">
                  <span className="library-row-text">{entry.message}</span>
                  <span className="library-row-time">{relativeTime(entry.createdAt)}</span>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="library-list" aria-labelledby="library-imported">
          <h2 id="library-imported" className="library-list-title">
            Imported Snapshots
          </h2>
          {imported.length === 0 ? (
            <p className="library-list-empty">No Imported Snapshots</p>
          ) : (
            <ul className="library-rows">
              {imported.map((project) => (
                <li key={project.id}>
                  <button
                    type="button"
                    className="library-row library-row-button"
                    onClick={() => onOpen(project)}
                  >
                    <span className="library-row-text">{project.name}</span>
                    <span className="library-row-time">{relativeTime(project.createdAt)}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
      </div>
    </div>
  );
}
