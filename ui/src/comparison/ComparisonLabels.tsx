import { memo } from 'react';
import { clockTime, type Capture, type Comparison } from '../workspace';

function CaptureLabel({ name, capture }: { name: string; capture: Capture }) {
  const time = clockTime(capture.createdAt);
  return (
    <span className="comparison-label">
      <span className="comparison-label-name">{name}</span>{' '}
      {time !== null && <time dateTime={capture.createdAt}>{time}</time>}
    </span>
  );
}

/** "Before" and "After" with the local capture times, over the images they name. */
export const ComparisonLabels = memo(function ComparisonLabels({ pair }: { pair: Comparison }) {
  return (
    <div className="comparison-labels">
      <CaptureLabel name="Before" capture={pair.before} />
      <CaptureLabel name="After" capture={pair.after} />
    </div>
  );
});
