import {
  Hand,
  LayoutDashboard,
  Layers,
  MessageSquarePlus,
  MousePointer2,
  SearchX,
  Spline,
} from 'lucide-react';
import { workspaceStore } from '../workspace';
import type { Tool } from './map-options';
import type { Band } from './zoom';

const TOOLS: ReadonlyArray<{ tool: Tool; icon: typeof Hand; key: string }> = [
  { tool: 'Select', icon: MousePointer2, key: 'V' },
  { tool: 'Pan', icon: Hand, key: 'H' },
  { tool: 'Comment', icon: MessageSquarePlus, key: 'C' },
];

function Breadcrumb({ band, region }: { band: Band; region: string | null }) {
  return (
    <nav className="canvas-breadcrumb" aria-label="Map Position" data-corner-overlay>
      <span>{band}</span>
      {region !== null && (
        <>
          <span className="canvas-breadcrumb-separator">›</span>
          <span className="canvas-breadcrumb-region">{region}</span>
        </>
      )}
    </nav>
  );
}

function NoMatch() {
  return (
    <div className="canvas-no-match">
      <div className="canvas-no-match-card">
        <SearchX aria-hidden className="canvas-no-match-icon" />
        <h2 className="canvas-no-match-heading">No Screens Match</h2>
        <button
          type="button"
          className="button"
          onClick={() => workspaceStore.getState().update({ search: '', filter: 'all' })}
        >
          Clear Filters
        </button>
      </div>
    </div>
  );
}

interface MapToolsProps {
  tool: Tool;
  showStates: boolean;
  showLinks: boolean;
  onTool(tool: Tool): void;
  onToggleStates(): void;
  onToggleLinks(): void;
}

function MapTools({
  tool,
  showStates,
  showLinks,
  onTool,
  onToggleStates,
  onToggleLinks,
}: MapToolsProps) {
  return (
    <div className="map-tools" role="toolbar" aria-label="Map Tools" data-corner-overlay>
      {TOOLS.map(({ tool: name, icon: Icon, key }) => (
        <button
          key={name}
          type="button"
          className={`button button-icon ${tool === name ? 'button-primary' : 'button-ghost'}`}
          aria-label={name}
          aria-pressed={tool === name}
          title={`${name} (${key})`}
          onClick={() => onTool(name)}
        >
          <Icon aria-hidden />
        </button>
      ))}
      <span className="map-tools-divider" />
      <button
        type="button"
        className="button button-ghost map-toggle"
        aria-label="Show States"
        aria-pressed={showStates}
        title="Show States (S)"
        onClick={onToggleStates}
      >
        <Layers aria-hidden />
        States
      </button>
      <button
        type="button"
        className="button button-ghost map-toggle"
        aria-label="Show Connections"
        aria-pressed={showLinks}
        title="Show Connections (L)"
        onClick={onToggleLinks}
      >
        <Spline aria-hidden />
        Links
      </button>
    </div>
  );
}

interface CanvasOverlaysProps extends MapToolsProps {
  band: Band;
  /** The selected screen's region name. */
  region: string | null;
  hasScreens: boolean;
  matching: boolean;
  arranging: boolean;
  onArrange(): void;
}

export function CanvasOverlays({
  band,
  region,
  hasScreens,
  matching,
  arranging,
  onArrange,
  ...tools
}: CanvasOverlaysProps) {
  return (
    <>
      <Breadcrumb band={band} region={region} />
      <button
        type="button"
        className="button button-icon canvas-arrange"
        data-corner-overlay
        aria-label="Arrange Screens"
        title="Arrange Screens"
        disabled={arranging}
        onClick={onArrange}
      >
        <LayoutDashboard aria-hidden />
      </button>
      {hasScreens && !matching && <NoMatch />}
      <MapTools {...tools} />
    </>
  );
}
