import { ChevronRight } from 'lucide-react';
import { memo } from 'react';
import { workspaceStore } from '../workspace';
import type { Region, RegionScreen } from './directory-model';

const selectScreen = (id: string) => workspaceStore.getState().selectScreen(id);

interface ScreenLinkProps {
  screenId: string;
  code: string;
  title: string;
  states: number;
  selected: boolean;
}

// Plain props, so that a snapshot which changes one screen redraws only that link.
const ScreenLink = memo(function ScreenLink({
  screenId,
  code,
  title,
  states,
  selected,
}: ScreenLinkProps) {
  return (
    <li>
      <button
        type="button"
        className="directory-link"
        aria-current={selected || undefined}
        title={title}
        onClick={() => selectScreen(screenId)}
      >
        <span className="directory-code">{code}</span>
        <span className="directory-title">{title}</span>
        {states > 1 && (
          <span className="directory-states" aria-label={`${states} States`}>
            {states}
          </span>
        )}
      </button>
    </li>
  );
});

interface RegionRowProps {
  region: Region;
  open: boolean;
  /** The selected screen when it stands in this region. */
  selectedId: string | null;
  onToggle(group: string): void;
}

export const RegionRow = memo(function RegionRow({
  region,
  open,
  selectedId,
  onToggle,
}: RegionRowProps) {
  return (
    <li className="directory-region">
      <button
        type="button"
        className="directory-region-row"
        aria-expanded={open}
        title={region.name}
        onClick={() => onToggle(region.group)}
      >
        <ChevronRight className="directory-chevron" aria-hidden />
        <span className="directory-code">{region.code}</span>
        <span className="directory-region-name">{region.name}</span>
        <span className="directory-region-count">{region.screens.length}</span>
      </button>
      {open && (
        <ul className="directory-links">
          {region.screens.map(({ screen, label }: RegionScreen) => (
            <ScreenLink
              key={screen.id}
              screenId={screen.id}
              code={label.displayCode}
              title={label.displayTitle}
              states={screen.states.length}
              selected={screen.id === selectedId}
            />
          ))}
        </ul>
      )}
    </li>
  );
});
