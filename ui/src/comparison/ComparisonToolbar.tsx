import { ArrowLeft, ArrowLeftRight } from 'lucide-react';
import { memo } from 'react';
import { TabRow } from '../components/TabRow';
import { workspaceStore, type Comparison } from '../workspace';
import { COMPARISON_MODES, swapCaptures, type ComparisonMode } from './pair';

interface ComparisonToolbarProps {
  pair: Comparison;
  mode: ComparisonMode;
  onMode(mode: ComparisonMode): void;
}

const MODE_TABS = COMPARISON_MODES.map((mode) => ({ value: mode, label: mode }));

/** Back to the canvas, the mode tabs and the swap; unchanged while the divider moves. */
export const ComparisonToolbar = memo(function ComparisonToolbar({
  pair,
  mode,
  onMode,
}: ComparisonToolbarProps) {
  const { update } = workspaceStore.getState();
  return (
    <div className="comparison-toolbar">
      <button
        type="button"
        className="button button-ghost comparison-back"
        onClick={() => update({ compare: null })}
      >
        <ArrowLeft aria-hidden />
        Compare
      </button>
      <TabRow label="Comparison Mode" tabs={MODE_TABS} selected={mode} onSelect={onMode} />
      <button
        type="button"
        className="button button-ghost button-icon comparison-swap"
        aria-label="Swap Captures"
        title="Swap Captures"
        onClick={() => update({ compare: swapCaptures(pair) })}
      >
        <ArrowLeftRight aria-hidden />
      </button>
    </div>
  );
});
