import type { RefObject } from 'react';
import type { Comment } from '../workspace';
import { CommentItem } from './CommentItem';
import { screenLinkOf, type CommentTab, type ScreenLink } from './feedback-lists';
import { useGrowingList } from './use-growing-list';

const EMPTY: Record<CommentTab, string> = {
  Drafts: 'No Drafts',
  Sent: 'No Sent Feedback',
  Resolved: 'No Resolved Feedback',
};

interface CommentListProps {
  tab: CommentTab;
  comments: readonly Comment[];
  links: ReadonlyMap<string, ScreenLink>;
  /** The ticked drafts on the Drafts tab; null elsewhere. */
  ticked: ReadonlySet<string> | null;
  scroller: RefObject<HTMLElement | null>;
  onTick(id: string, on: boolean): void;
  onOpenScreen(comment: Comment): void;
  onSendOne(id: string): void;
}

export function CommentList({
  tab,
  comments,
  links,
  ticked,
  scroller,
  ...handlers
}: CommentListProps) {
  const { count, end } = useGrowingList(comments.length, scroller);
  if (comments.length === 0) return <p className="feedback-empty">{EMPTY[tab]}</p>;
  return (
    <>
      <ol className="feedback-list">
        {comments.slice(0, count).map((comment, index) => {
          const link = screenLinkOf(links, comment.screenId);
          return (
            <CommentItem
              key={comment.id}
              comment={comment}
              number={index + 1}
              screenCode={link.code}
              screenTitle={link.title}
              screenKnown={link.known}
              checked={ticked ? ticked.has(comment.id) : null}
              {...handlers}
            />
          );
        })}
      </ol>
      <div ref={end} aria-hidden />
    </>
  );
}
