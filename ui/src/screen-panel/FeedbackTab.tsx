import { useCallback, useMemo, type RefObject } from 'react';
import { useStore, type StoreApi } from 'zustand';
import { useShallow } from 'zustand/react/shallow';
import { CommentRow } from '../feedback';
import { relativeTime, statusLabel, storeAction, titleCase, useWorkspace } from '../workspace';
import type { Capture, Screen } from '../workspace/records';
import { Composer } from './Composer';
import { PinStage, type ShownPin } from './PinStage';
import type { ScreenSession } from './screen-session';
import { StateSelect } from './StateSelect';

interface FeedbackTabProps {
  session: StoreApi<ScreenSession>;
  projectId: string;
  screen: Screen;
  displayTitle: string;
  selectedState: string;
  shown: Capture | null;
  textRef: RefObject<HTMLTextAreaElement | null>;
  onSend(commentIds: string[]): void;
}

/** The state's capture with its pins, the composer, and every comment of the state. */
export function FeedbackTab({
  session,
  projectId,
  screen,
  displayTitle,
  selectedState,
  shown,
  textRef,
  onSend,
}: FeedbackTabProps) {
  const allComments = useWorkspace((state) => state.data.comments);
  const { draft, marking } = useStore(
    session,
    useShallow((state) => ({ draft: state.draft, marking: state.marking })),
  );
  const comments = useMemo(
    () =>
      allComments.filter(
        (comment) =>
          comment.projectId === projectId &&
          comment.screenId === screen.id &&
          comment.stateId === selectedState,
      ),
    [allComments, projectId, screen.id, selectedState],
  );
  const pins = useMemo(() => {
    const shownPins: ShownPin[] = [];
    for (const comment of comments) {
      if (!shown || comment.captureId !== shown.id || !comment.pin) continue;
      if (comment.status === 'resolved') continue;
      const { x, y } = comment.pin;
      shownPins.push({
        commentId: comment.id,
        number: shownPins.length + 1,
        body: comment.body,
        x,
        y,
      });
    }
    return shownPins;
  }, [comments, shown]);

  const sendOne = useCallback((commentId: string) => onSend([commentId]), [onSend]);
  const view = useCallback(
    (captureId: string) => void storeAction(() => session.getState().loadRecord(captureId)),
    [session],
  );

  return (
    <>
      <StateSelect screen={screen} selectedState={selectedState} />
      <PinStage
        capture={shown}
        alt={`${displayTitle}, ${titleCase(selectedState)}`}
        pins={pins}
        draftPin={draft.captureId === shown?.id ? draft.pin : null}
        marking={marking}
        onMark={session.getState().pinAt}
      />
      <p className="capture-meta">
        {shown ? (
          <>
            <span>{statusLabel(shown.status)}</span>
            <span className="capture-meta-time">{relativeTime(shown.createdAt)}</span>
          </>
        ) : (
          'No Capture'
        )}
      </p>
      <Composer
        session={session}
        shown={shown}
        previewRevision={screen.previewRevision}
        textRef={textRef}
      />
      {comments.length > 0 && (
        <ul className="state-comments">
          {comments.map((comment) => (
            <li key={comment.id} id={`comment-${comment.id}`} className="state-comment">
              <CommentRow comment={comment} onSend={sendOne} onView={view} />
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
