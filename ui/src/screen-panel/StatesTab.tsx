import { MessageSquarePlus, X } from 'lucide-react';
import { useMemo } from 'react';
import { SearchBox } from '../components/SearchBox';
import { CaptureImage } from '../images';
import { titleCase, useWorkspace, workspaceStore } from '../workspace';
import type { Capture, Screen } from '../workspace/records';

interface StatesTabProps {
  projectId: string;
  screen: Screen;
  selectedState: string;
  filter: string;
  onFilter(text: string): void;
  onChoose(stateId: string): void;
}

/** The newest snapshot capture of each of the screen's states: the last one in snapshot order. */
function newestByState(captures: readonly Capture[], projectId: string, screenId: string) {
  const newest = new Map<string, Capture>();
  for (const capture of captures) {
    if (capture.projectId === projectId && capture.screenId === screenId)
      newest.set(capture.stateId, capture);
  }
  return newest;
}

export function StatesTab({
  projectId,
  screen,
  selectedState,
  filter,
  onFilter,
  onChoose,
}: StatesTabProps) {
  const captures = useWorkspace((state) => state.data.captures);
  const newest = useMemo(
    () => newestByState(captures, projectId, screen.id),
    [captures, projectId, screen.id],
  );
  const needle = filter.toLowerCase();
  const states = screen.states.filter((state) => state.name.toLowerCase().includes(needle));

  return (
    <>
      <SearchBox
        label="Filter States"
        placeholder="Filter States"
        value={filter}
        onChange={onFilter}
        className="panel-search"
      />
      {states.length > 0 ? (
        <div className="state-grid">
          {states.map((state) => {
            const name = titleCase(state.name);
            return (
              <button
                key={state.id}
                type="button"
                className="state-tile"
                aria-pressed={state.id === selectedState}
                onClick={() => onChoose(state.id)}
              >
                <CaptureImage
                  captureId={newest.get(state.id)?.id ?? null}
                  thumbnail
                  width={300}
                  alt={name}
                  retryable={false}
                  className="state-tile-image"
                />
                <span className="state-tile-name">{name}</span>
              </button>
            );
          })}
        </div>
      ) : (
        <div className="panel-empty">
          <h3 className="panel-empty-heading">No States Match</h3>
          <button type="button" className="button" onClick={() => onFilter('')}>
            <X aria-hidden />
            Clear Filter
          </button>
        </div>
      )}
      <button
        type="button"
        className="button panel-wide-button"
        onClick={() => workspaceStore.getState().update({ inspectorTab: 'Feedback' })}
      >
        <MessageSquarePlus aria-hidden />
        Add Feedback
      </button>
    </>
  );
}
