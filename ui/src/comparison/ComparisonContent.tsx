import type { CSSProperties } from 'react';
import { CaptureImage } from '../images';
import type { Comparison } from '../workspace';
import { engineDifference, type ComparisonMode } from './pair';

interface ComparisonContentProps {
  pair: Comparison;
  mode: ComparisonMode;
  divider: number;
  onDivider(divider: number): void;
}

// The view fills the canvas area, so its images are always in sight: they take their leases at
// once, and an image that another mode already loaded shows in the first frame.
const IN_SIGHT = true;

function Capture({ id, alt, difference }: { id: string; alt: string; difference?: boolean }) {
  return (
    <CaptureImage
      captureId={id}
      alt={alt}
      difference={difference}
      className="comparison-image"
      nearView={IN_SIGHT}
    />
  );
}

function SideBySide({ pair }: { pair: Comparison }) {
  return (
    <div className="comparison-side">
      <div className="comparison-figure">
        <Capture id={pair.before.id} alt="Before Capture" />
      </div>
      <div className="comparison-figure">
        <Capture id={pair.after.id} alt="After Capture" />
      </div>
    </div>
  );
}

/** The before image and, exactly over it, the after image, which the mode clips or blends. */
function Overlaid({ pair, over, overAlt }: { pair: Comparison; over: string; overAlt: string }) {
  return (
    <>
      <div className="comparison-layer">
        <Capture id={pair.before.id} alt="Before Capture" />
      </div>
      <div className={`comparison-layer ${over}`}>
        <Capture id={pair.after.id} alt={overAlt} />
      </div>
    </>
  );
}

function Slider({ pair, divider, onDivider }: Omit<ComparisonContentProps, 'mode'>) {
  // Dragging changes one style property: the clip and the line follow it, the images stay.
  const style = { '--divider': `${divider}%` } as CSSProperties;
  return (
    <div className="comparison-frame" style={style}>
      <Overlaid pair={pair} over="comparison-clipped" overAlt="After Capture" />
      <input
        type="range"
        className="comparison-range"
        min={0}
        max={100}
        step={1}
        value={divider}
        aria-label="Comparison Divider"
        aria-valuetext={`${divider}%`}
        onChange={(event) => onDivider(Number(event.currentTarget.value))}
      />
      <div className="comparison-divider" aria-hidden />
    </div>
  );
}

function Difference({ pair }: { pair: Comparison }) {
  const engine = engineDifference(pair);
  if (engine !== null) {
    return (
      <div className="comparison-frame comparison-dark">
        <div className="comparison-layer">
          <Capture id={engine} alt="Capture Difference" difference />
        </div>
      </div>
    );
  }
  // Neither follows the other, so the engine has no difference of the two: the browser blends
  // them, each channel the absolute difference, unchanged pixels black.
  return (
    <div className="comparison-frame comparison-dark">
      <Overlaid pair={pair} over="comparison-blended" overAlt="After Difference" />
    </div>
  );
}

export function ComparisonContent({ pair, mode, divider, onDivider }: ComparisonContentProps) {
  if (mode === 'Slider') return <Slider pair={pair} divider={divider} onDivider={onDivider} />;
  if (mode === 'Difference') return <Difference pair={pair} />;
  return <SideBySide pair={pair} />;
}
