export { ActivityPanel } from './ActivityPanel';
export { runningProgress } from './activity-model';
