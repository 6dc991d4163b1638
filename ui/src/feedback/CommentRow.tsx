import { Check, Image, RotateCcw, Send, type LucideIcon } from 'lucide-react';
import { memo } from 'react';
import type { Comment } from '../workspace';
import { commentActions, type CommentAction } from './comment-actions';
import { setCommentStatus } from './comment-status';
import { StatusLine } from './StatusPill';
import './comment-row.css';

export interface CommentRowProps {
  comment: Comment;
  /** Offers "Send to Agent" on a draft; receives the comment's id. */
  onSend?(commentId: string): void;
  /** Offers "View Screenshot" when the comment has a capture; receives the capture's id. */
  onView?(captureId: string): void;
}

const ACTION_LOOK: Record<CommentAction, { label: string; Icon: LucideIcon }> = {
  view: { label: 'View Screenshot', Icon: Image },
  send: { label: 'Send to Agent', Icon: Send },
  resolve: { label: 'Resolve', Icon: Check },
  reopen: { label: 'Reopen', Icon: RotateCcw },
};

/**
 * One comment: its status, age and body, and the actions its status allows. Memoised, so a
 * refresh that leaves the comment's record alone redraws nothing here; hosts pass stable handlers.
 */
export const CommentRow = memo(function CommentRow({ comment, onSend, onView }: CommentRowProps) {
  const actions = commentActions(comment, { canSend: Boolean(onSend), canView: Boolean(onView) });
  const run = (action: CommentAction) => {
    if (action === 'view' && comment.captureId) onView?.(comment.captureId);
    else if (action === 'send') onSend?.(comment.id);
    else if (action === 'resolve') void setCommentStatus(comment.id, 'resolved');
    else if (action === 'reopen') void setCommentStatus(comment.id, 'draft');
  };
  return (
    <div className="comment-row" data-status={comment.status}>
      <StatusLine status={comment.status} createdAt={comment.createdAt} />
      <p className="comment-row-body">{comment.body}</p>
      <div className="comment-row-actions">
        {actions.map((action) => {
          const { label, Icon } = ACTION_LOOK[action];
          return (
            <button
              key={action}
              type="button"
              className="button button-ghost comment-action"
              onClick={() => run(action)}
            >
              <Icon aria-hidden />
              {label}
            </button>
          );
        })}
      </div>
    </div>
  );
});
