import { statusLabel } from '../workspace';
import { pillTone } from './comment-actions';
import './status-pill.css';

/** A status as a small labelled pill, coloured by what it asks of the user. */
export function StatusPill({ status }: { status: string }) {
  return (
    <span className="status-pill" data-tone={pillTone(status)}>
      {statusLabel(status)}
    </span>
  );
}
