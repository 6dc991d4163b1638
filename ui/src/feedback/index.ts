export { CommentRow, type CommentRowProps } from './CommentRow';
export { StatusPill } from './StatusPill';
