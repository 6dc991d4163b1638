import type { Comment } from '../workspace';

export type CommentAction = 'view' | 'send' | 'resolve' | 'reopen';

/** What the host of a comment row hands it: each handler present turns on its action. */
export interface RowHandlers {
  canSend: boolean;
  canView: boolean;
}

/** The actions a comment's row offers, in the order they stand. */
export function commentActions(
  comment: Pick<Comment, 'status' | 'captureId'>,
  { canSend, canView }: RowHandlers,
): CommentAction[] {
  const actions: CommentAction[] = [];
  if (canView && comment.captureId) actions.push('view');
  if (canSend && comment.status === 'draft') actions.push('send');
  if (comment.status === 'draft' || comment.status === 'ready') actions.push('resolve');
  if (comment.status !== 'draft') actions.push('reopen');
  return actions;
}

export type PillTone = 'accent' | 'green' | 'red' | 'plain';

/** The colour of a status pill: drafts wait on the user, ready and complete are done, failed is not. */
export function pillTone(status: string): PillTone {
  if (status === 'draft') return 'accent';
  if (status === 'ready' || status === 'complete') return 'green';
  if (status === 'failed') return 'red';
  return 'plain';
}
