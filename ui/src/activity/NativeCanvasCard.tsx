import { ScrollText, Square } from 'lucide-react';
import { useEffect, useState, useSyncExternalStore } from 'react';
import { StatusPill, TaskError } from '../feedback';
import { phaseLabel, relativeTime, storeAction, type NativePreview } from '../workspace';
import { nativeTime } from './activity-model';
import { createNativeLog, logButtonLabel } from './native-log';
import { closeNativePreview, fetchNativeOutput } from './requests';

/** The live native canvas: its phase, error, log on demand and, while open, a way to close it. */
export function NativeCanvasCard({ record }: { record: NativePreview }) {
  const { projectId } = record;
  const [log] = useState(() => createNativeLog(fetchNativeOutput, projectId));
  useEffect(() => log.setProject(projectId), [log, projectId]);
  const state = useSyncExternalStore(log.subscribe, log.getState);
  const text = state.projectId === projectId ? state.text : null;

  return (
    <article className="task-card activity-card">
      <div className="status-line">
        <StatusPill status={record.phase} label={phaseLabel(record.phase)} />
        <span className="status-line-time">{relativeTime(nativeTime(record))}</span>
      </div>
      <TaskError error={record.error} />
      <div className="task-card-actions">
        <button
          type="button"
          className="button button-ghost comment-action"
          disabled={state.loading}
          onClick={() => void storeAction(() => log.load())}
        >
          <ScrollText aria-hidden />
          {logButtonLabel(state)}
        </button>
        {record.active && (
          <button
            type="button"
            className="button button-ghost comment-action"
            onClick={() => void storeAction(() => closeNativePreview(projectId))}
          >
            <Square aria-hidden />
            Close Live Canvas
          </button>
        )}
      </div>
      {text !== null &&
        (text === '' ? (
          <p className="process-output-empty">No Output Recorded</p>
        ) : (
          <pre className="process-output">{text}</pre>
        ))}
    </article>
  );
}
