import { Camera } from 'lucide-react';
import { useCallback, useMemo } from 'react';
import { useStore, type StoreApi } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { storeAction, useWorkspace, workspaceStore } from '../workspace';
import type { Capture, Project, Screen } from '../workspace/records';
import { platformLabel } from './capture-labels';
import { CaptureRow } from './CaptureRow';
import { comparisonFor, offersCompare } from './compare';
import { getCaptureRecord, requestCapture } from './engine-requests';
import type { ScreenSession } from './screen-session';
import { StateSelect } from './StateSelect';

interface SourceTabProps {
  session: StoreApi<ScreenSession>;
  project: Project;
  screen: Screen;
  selectedState: string;
  filtered: Capture[];
  shown: Capture | null;
}

/** The distinct platforms of the screen's snapshot captures, over all its states. */
function screenPlatforms(captures: readonly Capture[], projectId: string, screenId: string) {
  const platforms = new Set<string>();
  for (const capture of captures) {
    if (capture.projectId === projectId && capture.screenId === screenId)
      platforms.add(capture.platform);
  }
  return [...platforms];
}

/** The state's capture history with paging and comparing, a new capture, and the source files. */
export function SourceTab({
  session,
  project,
  screen,
  selectedState,
  filtered,
  shown,
}: SourceTabProps) {
  const captures = useWorkspace((state) => state.data.captures);
  const platforms = useMemo(
    () => screenPlatforms(captures, project.id, screen.id),
    [captures, project.id, screen.id],
  );
  const { platform, next, loading } = useStore(
    session,
    useShallow((state) => ({ platform: state.platform, next: state.next, loading: state.loading })),
  );

  const choose = useCallback(
    (captureId: string) => {
      session.getState().choose(captureId);
      workspaceStore.getState().update({ inspectorTab: 'Feedback' });
    },
    [session],
  );
  const compare = useCallback(
    (capture: Capture) =>
      void storeAction(async () => {
        const pair = await comparisonFor(capture, filtered, getCaptureRecord);
        if (!pair) return;
        session.getState().choose(capture.id);
        workspaceStore.getState().update({ compare: pair, inspectorTab: 'Source' });
      }),
    [session, filtered],
  );
  const canCapture = project.config.capture !== undefined && !project.imported;

  return (
    <>
      <div className="panel-fields">
        <StateSelect screen={screen} selectedState={selectedState} />
        <label className="panel-field">
          <span className="panel-field-label">Platform</span>
          <select
            className="panel-select"
            value={platform}
            onChange={(event) => session.getState().setPlatform(event.target.value)}
          >
            <option value="all">All Platforms</option>
            {platforms.map((value) => (
              <option key={value} value={value}>
                {platformLabel(value)}
              </option>
            ))}
          </select>
        </label>
      </div>
      <section className="panel-section" aria-label="Captures">
        <h3 className="panel-heading">Captures</h3>
        {filtered.length === 0 ? (
          <p className="panel-note">{loading ? 'Loading Captures…' : 'No Captures'}</p>
        ) : (
          <ul className="capture-rows">
            {filtered.map((capture) => (
              <CaptureRow
                key={capture.id}
                capture={capture}
                shown={capture.id === shown?.id}
                comparable={offersCompare(capture, filtered)}
                onChoose={choose}
                onCompare={compare}
              />
            ))}
          </ul>
        )}
        {(next !== null || canCapture) && (
          <div className="panel-actions">
            {next !== null && (
              <button
                type="button"
                className="button"
                disabled={loading}
                onClick={() => void session.getState().loadOlder()}
              >
                {loading ? 'Loading…' : 'Load Older Captures'}
              </button>
            )}
            {canCapture && (
              <button
                type="button"
                className="button"
                onClick={() => void storeAction(() => requestCapture(project.id, screen.id))}
              >
                <Camera aria-hidden />
                Capture
              </button>
            )}
          </div>
        )}
      </section>
      <section className="panel-section" aria-label="Files">
        <h3 className="panel-heading">Files</h3>
        {screen.files.length > 0 ? (
          <ul className="source-files">
            {screen.files.map((file) => (
              <li key={file} className="source-file">
                {file}
              </li>
            ))}
          </ul>
        ) : (
          <p className="panel-note">No Source Files</p>
        )}
      </section>
    </>
  );
}
