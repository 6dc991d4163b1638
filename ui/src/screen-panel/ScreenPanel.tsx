import { X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { TabRow, type Tab } from '../components/TabRow';
import { useProjectScreens } from '../directory';
import { screenLabelsById, useWorkspace, workspaceStore, type ScreenLabel } from '../workspace';
import type { InspectorTab, Project, Screen } from '../workspace/records';
import { shownCapture } from './capture-list';
import { FeedbackTab } from './FeedbackTab';
import { FlowTab } from './FlowTab';
import { SourceTab } from './SourceTab';
import { StatesTab } from './StatesTab';
import { useCaptureLists, useScreenSession } from './use-screen-session';
import '../components/side-panel.css';
import './screen-panel.css';

export interface ScreenPanelProps {
  project: Project;
  /** Opens the send dialog with these comment ids. */
  onSend(commentIds: string[]): void;
}

interface DetailsProps extends ScreenPanelProps {
  screen: Screen;
  label: ScreenLabel;
  labels: ReadonlyMap<string, ScreenLabel>;
}

const close = () => workspaceStore.getState().update({ panel: null });
const selectTab = (inspectorTab: InspectorTab) =>
  workspaceStore.getState().update({ inspectorTab });

function ScreenDetails({ project, screen, label, labels, onSend }: DetailsProps) {
  const { selectedState, tab, comments } = useWorkspace(
    useShallow((state) => ({
      selectedState: state.selectedState,
      tab: state.inspectorTab,
      comments: state.data.comments,
    })),
  );
  const [stateFilter, setStateFilter] = useState('');
  const text = useRef<HTMLTextAreaElement>(null);
  const ids = { projectId: project.id, screenId: screen.id, stateId: selectedState };
  const session = useScreenSession(ids);
  const { list, filtered } = useCaptureLists(session, ids);
  const { chosen, draft } = useStore(
    session,
    useShallow((state) => ({ chosen: state.chosen, draft: state.draft })),
  );
  const shown = shownCapture(list, filtered, chosen, draft);

  // Any entry point (a menu command, a shortcut) may open the composer this way.
  useEffect(() => {
    const openComposer = () => {
      selectTab('Feedback');
      requestAnimationFrame(() => text.current?.focus());
    };
    window.addEventListener('orvel:comment', openComposer);
    return () => window.removeEventListener('orvel:comment', openComposer);
  }, []);

  const edges = project.config.edges;
  const openComments = useMemo(
    () =>
      comments.filter(
        (comment) =>
          comment.projectId === project.id &&
          comment.screenId === screen.id &&
          comment.status !== 'resolved',
      ).length,
    [comments, project.id, screen.id],
  );
  const tabs: Tab<InspectorTab>[] = [
    { value: 'States', label: 'States', count: screen.states.length },
    {
      value: 'Flow',
      label: 'Flow',
      count: edges.filter((edge) => edge.from === screen.id || edge.to === screen.id).length,
    },
    { value: 'Feedback', label: 'Feedback', count: openComments },
    { value: 'Source', label: 'Source', count: screen.files.length },
  ];

  return (
    <section className="side-panel screen-panel" aria-label={`${label.displayTitle} Details`}>
      <header className="screen-panel-head">
        <div className="screen-panel-heading">
          <p className="screen-panel-region">
            <span className="screen-panel-code">{label.displayCode}</span>
            <span className="screen-panel-region-name">{label.regionName}</span>
          </p>
          <h2 className="screen-panel-title" title={label.displayTitle}>
            {label.displayTitle}
          </h2>
        </div>
        <button
          type="button"
          className="button button-ghost button-icon"
          aria-label="Close Screen"
          onClick={close}
        >
          <X aria-hidden />
        </button>
      </header>
      <div className="screen-panel-tabs">
        <TabRow label="Screen Details" tabs={tabs} selected={tab} onSelect={selectTab} />
      </div>
      <div className="screen-panel-body" role="tabpanel" aria-label={tab}>
        {tab === 'States' && (
          <StatesTab
            projectId={project.id}
            screen={screen}
            selectedState={selectedState}
            filter={stateFilter}
            onFilter={setStateFilter}
            onChoose={(stateId) => {
              workspaceStore.getState().update({ selectedState: stateId });
              session.getState().choose(null);
            }}
          />
        )}
        {tab === 'Flow' && <FlowTab screen={screen} edges={edges} labels={labels} />}
        {tab === 'Feedback' && (
          <FeedbackTab
            session={session}
            projectId={project.id}
            screen={screen}
            displayTitle={label.displayTitle}
            selectedState={selectedState}
            shown={shown}
            textRef={text}
            onSend={onSend}
          />
        )}
        {tab === 'Source' && (
          <SourceTab
            session={session}
            project={project}
            screen={screen}
            selectedState={selectedState}
            filtered={filtered}
            shown={shown}
          />
        )}
      </div>
    </section>
  );
}

/** The selected screen of the project, state by state; nothing when it is not in the project. */
export function ScreenPanel({ project, onSend }: ScreenPanelProps) {
  const screens = useProjectScreens(project.id);
  const selectedScreen = useWorkspace((state) => state.selectedScreen);
  const labels = screenLabelsById(screens);
  const screen = screens.find((candidate) => candidate.id === selectedScreen);
  const label = screen && labels.get(screen.id);
  if (!screen || !label) return null;
  return (
    <ScreenDetails
      project={project}
      screen={screen}
      label={label}
      labels={labels}
      onSend={onSend}
    />
  );
}
