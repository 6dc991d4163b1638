import { Send, Square, SquareCheck, X } from 'lucide-react';
import { useCallback, useMemo, useRef, useState } from 'react';
import { TabRow } from '../components/TabRow';
import {
  projectScreens,
  useWorkspace,
  workspaceStore,
  type Comment,
  type Project,
} from '../workspace';
import { CommentList } from './CommentList';
import {
  FEEDBACK_TABS,
  feedbackLists,
  screenLinks,
  selectedDraftIds,
  sendFooter,
  tickDraft,
  toggleAllDrafts,
  type FeedbackTab,
} from './feedback-lists';
import { TasksTab } from './TasksTab';
import { useTaskHistory } from './use-task-history';
import '../components/side-panel.css';
import './feedback-panel.css';

export interface FeedbackPanelProps {
  project: Project;
  /** Opens the send dialog with the (at most 200) comment ids. */
  onSend(commentIds: string[]): void;
}

function openScreen(comment: Comment) {
  const { selectScreen, update } = workspaceStore.getState();
  selectScreen(comment.screenId);
  update({ selectedState: comment.stateId, inspectorTab: 'Feedback' });
}

function tick(draftIds: ReadonlySet<string>, id: string, on: boolean) {
  const { selectedComments, update } = workspaceStore.getState();
  update({ selectedComments: tickDraft(selectedDraftIds(selectedComments, draftIds), id, on) });
}

/** The project's feedback by status, the ticking and sending of drafts, and its agent tasks. */
export function FeedbackPanel({ project, onSend }: FeedbackPanelProps) {
  const [tab, setTab] = useState<FeedbackTab>('Drafts');
  const scroller = useRef<HTMLDivElement>(null);
  const comments = useWorkspace((state) => state.data.comments);
  const screens = useWorkspace((state) => state.data.screens);
  const batches = useWorkspace((state) => state.data.batches);
  const selected = useWorkspace((state) => state.selectedComments);

  const lists = useMemo(() => feedbackLists(comments, project.id), [comments, project.id]);
  const links = useMemo(
    () => screenLinks(projectScreens(screens, project.id)),
    [screens, project.id],
  );
  const projectBatches = useMemo(
    () => batches.filter((batch) => batch.projectId === project.id),
    [batches, project.id],
  );
  const tasks = useTaskHistory('batches', project.id, projectBatches);
  const ticked = useMemo(
    () => selectedDraftIds(selected, lists.draftIds),
    [selected, lists.draftIds],
  );
  const tickedSet = useMemo(() => new Set(ticked), [ticked]);

  const { draftIds } = lists;
  const onTick = useCallback((id: string, on: boolean) => tick(draftIds, id, on), [draftIds]);
  const onSendOne = useCallback((id: string) => onSend([id]), [onSend]);
  const close = () => workspaceStore.getState().update({ panel: null });

  const drafts = lists.tabs.Drafts;
  const allTicked = drafts.length > 0 && ticked.length === drafts.length;
  const footer = tab === 'Drafts' ? sendFooter(ticked) : null;
  const counts: Record<FeedbackTab, number> = {
    Drafts: drafts.length,
    Sent: lists.tabs.Sent.length,
    Resolved: lists.tabs.Resolved.length,
    Tasks: tasks.records.length,
  };

  return (
    <section className="side-panel feedback-panel" aria-label="Feedback">
      <header className="feedback-panel-head">
        <h2 className="feedback-panel-heading">Feedback</h2>
        <button
          type="button"
          className="button button-ghost button-icon"
          aria-label="Close Feedback"
          title="Close"
          onClick={close}
        >
          <X aria-hidden />
        </button>
      </header>
      <div className="feedback-panel-tabs">
        <TabRow<FeedbackTab>
          label="Feedback Status"
          tabs={FEEDBACK_TABS.map((value) => ({ value, label: value, count: counts[value] }))}
          selected={tab}
          onSelect={setTab}
        />
      </div>
      <div ref={scroller} className="feedback-panel-body" role="tabpanel" aria-label={tab}>
        {tab === 'Drafts' && drafts.length > 0 && (
          <button
            type="button"
            className="button button-ghost select-all-drafts"
            aria-pressed={allTicked}
            onClick={() =>
              workspaceStore
                .getState()
                .update({ selectedComments: toggleAllDrafts(drafts, ticked) })
            }
          >
            {allTicked ? <SquareCheck aria-hidden /> : <Square aria-hidden />}
            Select All Drafts
          </button>
        )}
        {tab === 'Tasks' ? (
          <TasksTab tasks={tasks} />
        ) : (
          <CommentList
            key={tab}
            tab={tab}
            comments={lists.tabs[tab]}
            links={links}
            ticked={tab === 'Drafts' ? tickedSet : null}
            scroller={scroller}
            onTick={onTick}
            onOpenScreen={openScreen}
            onSendOne={onSendOne}
          />
        )}
      </div>
      {footer && (
        <footer className="feedback-panel-footer">
          <button
            type="button"
            className="button button-primary feedback-send"
            onClick={() => onSend(footer.ids)}
          >
            <Send aria-hidden />
            {footer.label}
          </button>
        </footer>
      )}
    </section>
  );
}
