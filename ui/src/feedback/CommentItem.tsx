import { memo } from 'react';
import { titleCase, type Comment } from '../workspace';
import { CommentRow } from './CommentRow';

export interface CommentItemProps {
  comment: Comment;
  /** Position in the tab's list, from 1. */
  number: number;
  screenCode: string;
  screenTitle: string;
  /** False when the screen is not in the snapshot: its name stands as plain text. */
  screenKnown: boolean;
  /** Drafts carry a checkbox; null on the other tabs. */
  checked: boolean | null;
  onTick(id: string, on: boolean): void;
  onOpenScreen(comment: Comment): void;
  onSendOne(id: string): void;
}

/** One comment of the feedback panel: its checkbox, number, screen and state, then its row. */
export const CommentItem = memo(function CommentItem({
  comment,
  number,
  screenCode,
  screenTitle,
  screenKnown,
  checked,
  onTick,
  onOpenScreen,
  onSendOne,
}: CommentItemProps) {
  const screen = (
    <>
      {screenCode && (
        <>
          <span className="feedback-item-code">{screenCode}</span>{' '}
        </>
      )}
      <span className="feedback-item-title">{screenTitle}</span>
    </>
  );
  return (
    <li className="feedback-item">
      {checked !== null && (
        <input
          type="checkbox"
          className="feedback-item-check"
          aria-label={`Select Comment: ${comment.body}`}
          checked={checked}
          onChange={(event) => onTick(comment.id, event.target.checked)}
        />
      )}
      <div className="feedback-item-main">
        <div className="feedback-item-meta">
          <span className="feedback-item-number">{number}</span>
          {screenKnown ? (
            <button
              type="button"
              className="feedback-item-screen"
              onClick={() => onOpenScreen(comment)}
            >
              {screen}
            </button>
          ) : (
            <span className="feedback-item-screen">{screen}</span>
          )}
          <span className="feedback-item-state">{titleCase(comment.stateId)}</span>
        </div>
        <CommentRow comment={comment} onSend={onSendOne} />
      </div>
    </li>
  );
});
