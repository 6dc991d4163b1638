import { Activity as Pulse, Camera, FileCode, MessageSquare } from 'lucide-react';
import { memo } from 'react';
import { relativeTime, type Activity } from '../workspace';
import { activityIcon, type ActivityIcon } from './activity-model';

const ICONS: Record<ActivityIcon, typeof Pulse> = {
  camera: Camera,
  code: FileCode,
  speech: MessageSquare,
  pulse: Pulse,
};

const ActivityRow = memo(function ActivityRow({ activity }: { activity: Activity }) {
  const Icon = ICONS[activityIcon(activity.kind)];
  return (
    <li className="activity-row">
      <Icon aria-hidden className="activity-row-icon" />
      <span className="activity-row-message">{activity.message}</span>
      <span className="activity-row-time">{relativeTime(activity.createdAt)}</span>
    </li>
  );
});

/** Everything the engine did for the project, newest first. */
export function RecentActivity({ activities }: { activities: readonly Activity[] }) {
  if (activities.length === 0) return <p className="feedback-empty">No Activity Yet</p>;
  return (
    <ol className="activity-rows">
      {activities.map((activity) => (
        <ActivityRow key={activity.id} activity={activity} />
      ))}
    </ol>
  );
}
