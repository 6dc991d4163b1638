import { relativeTime, statusLabel } from '../workspace';
import { pillTone } from './comment-actions';
import './status-pill.css';

/** A status as a small labelled pill, coloured by what it asks of the user. */
export function StatusPill({ status, label }: { status: string; label?: string }) {
  return (
    <span className="status-pill" data-tone={pillTone(status)}>
      {label ?? statusLabel(status)}
    </span>
  );
}

/** A record's status pill and how long ago it was made, as comment rows and task cards lead. */
export function StatusLine({ status, createdAt }: { status: string; createdAt: string }) {
  return (
    <div className="status-line">
      <StatusPill status={status} />
      <span className="status-line-time">{relativeTime(createdAt)}</span>
    </div>
  );
}
