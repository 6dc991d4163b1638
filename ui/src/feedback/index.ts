export { CommentRow, type CommentRowProps } from './CommentRow';
export { FeedbackPanel, type FeedbackPanelProps } from './FeedbackPanel';
export { LoadOlderTasks } from './LoadOlderTasks';
export { ProcessOutput, type ProcessOutputProps } from './ProcessOutput';
export { StatusLine, StatusPill } from './StatusPill';
export { TaskActions } from './TaskActions';
export { TaskError } from './TaskError';
export { agentLabel, isBatchActive } from './task-labels';
export { useTaskHistory, type TaskHistoryResult } from './use-task-history';
