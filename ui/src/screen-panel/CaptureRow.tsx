import { GitCompareArrows } from 'lucide-react';
import { memo } from 'react';
import { StatusDot } from '../components/StatusDot';
import type { Capture } from '../workspace/records';
import { captureTime, deviceLine, localTime } from './capture-labels';

interface CaptureRowProps {
  capture: Capture;
  shown: boolean;
  comparable: boolean;
  onChoose(captureId: string): void;
  onCompare(capture: Capture): void;
}

/** One capture of the history: choosing it shows it on the Feedback tab. */
export const CaptureRow = memo(function CaptureRow({
  capture,
  shown,
  comparable,
  onChoose,
  onCompare,
}: CaptureRowProps) {
  return (
    <li className="capture-row">
      <button
        type="button"
        className="capture-row-main"
        aria-current={shown || undefined}
        onClick={() => onChoose(capture.id)}
      >
        <StatusDot status={capture.status} selected={shown} />
        <span className="capture-row-text">
          <span className="capture-row-time">{captureTime(capture.createdAt)}</span>
          <span className="capture-row-device">{deviceLine(capture)}</span>
          <span className="capture-row-source">Source {capture.sourceRevision.slice(0, 10)}</span>
        </span>
      </button>
      {comparable && (
        <button
          type="button"
          className="button button-ghost button-icon capture-row-compare"
          title="Compare"
          aria-label={`Compare Capture ${localTime(capture.createdAt)}`}
          onClick={() => onCompare(capture)}
        >
          <GitCompareArrows aria-hidden />
        </button>
      )}
    </li>
  );
});
