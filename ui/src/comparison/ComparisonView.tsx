import { useState } from 'react';
import { useWorkspace, type Comparison, type Project } from '../workspace';
import { ComparisonContent } from './ComparisonContent';
import { ComparisonLabels } from './ComparisonLabels';
import { ComparisonToolbar } from './ComparisonToolbar';
import { FIRST_VIEW, pairIdentity } from './pair';
import './comparison.css';

/**
 * Two captures of a screen state against each other, in place of the canvas while the store's
 * comparison is set. The project is the slot's; the captures say everything the view needs.
 */
export function ComparisonView(_props: { project: Project }) {
  const compare = useWorkspace((state) => state.compare);
  if (!compare) return null;
  // Keyed by the pair, not its order: a swap keeps the mode and divider, another pair starts
  // afresh.
  return <ComparedPair key={pairIdentity(compare)} pair={compare} />;
}

function ComparedPair({ pair }: { pair: Comparison }) {
  const [mode, setMode] = useState(FIRST_VIEW.mode);
  const [divider, setDivider] = useState(FIRST_VIEW.divider);
  return (
    <section className="comparison-view" data-mode={mode} aria-label="Capture Comparison">
      <ComparisonToolbar pair={pair} mode={mode} onMode={setMode} />
      <div className="comparison-stage">
        <ComparisonLabels pair={pair} />
        <div role="tabpanel" aria-label={mode} className="comparison-panel">
          <ComparisonContent pair={pair} mode={mode} divider={divider} onDivider={setDivider} />
        </div>
      </div>
    </section>
  );
}
