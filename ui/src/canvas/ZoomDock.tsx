import { useReactFlow, useReactFlowStoreApi } from '@xyflow/react';
import { ChevronDown, Maximize, Minus, Plus } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { useDisclosure } from '../shell/disclosure';
import { Minimap } from './Minimap';
import type { CanvasNode } from './nodes';
import type { ThumbnailHub } from './thumbnail-hub';
import {
  RANGE_MAX,
  rangeFromZoom,
  stepIn,
  stepOut,
  ZOOM_PRESETS,
  zoomFromRange,
  zoomReadout,
} from './zoom';

interface ZoomPresetsProps {
  onZoom(zoom: number, animated: boolean): void;
  onFitAll(animated: boolean): void;
}

interface ZoomDockProps extends ZoomPresetsProps {
  nodes: CanvasNode[];
  thumbnails: ThumbnailHub;
}

/** Keeps the readout and range in step with the viewport without redrawing the dock. */
function useZoomReadout() {
  const range = useRef<HTMLInputElement>(null);
  const readout = useRef<HTMLSpanElement>(null);
  const { viewportStore } = useReactFlowStoreApi();
  useEffect(() => {
    const show = (zoom: number) => {
      if (readout.current) readout.current.textContent = zoomReadout(zoom);
      if (range.current) {
        range.current.value = String(rangeFromZoom(zoom));
        // Assistive technology reads the zoom, not the range's position on its log scale.
        range.current.setAttribute('aria-valuetext', zoomReadout(zoom));
      }
    };
    show(viewportStore.getState().transform[2]);
    return viewportStore.subscribe((state, previous) => {
      if (state.transform[2] !== previous.transform[2]) show(state.transform[2]);
    });
  }, [viewportStore]);
  return { range, readout };
}

function ZoomPresets({ onZoom, onFitAll }: ZoomPresetsProps) {
  const root = useRef<HTMLDivElement>(null);
  const { open, toggle, close, trigger } = useDisclosure('zoom-presets', root);
  return (
    <div className="disclosure" ref={root}>
      <button
        ref={trigger}
        type="button"
        className="button button-ghost zoom-presets-button"
        aria-label="Zoom Presets"
        aria-expanded={open}
        aria-haspopup="true"
        title="Zoom Presets"
        onClick={toggle}
      >
        <ChevronDown aria-hidden />
      </button>
      {open && (
        <div className="menu zoom-presets-menu">
          {ZOOM_PRESETS.map((preset) => (
            <button
              key={preset.name}
              type="button"
              className="menu-item"
              onClick={() => {
                close();
                onZoom(preset.zoom, false);
              }}
            >
              <span className="menu-item-label">{preset.name}</span>
              <span className="zoom-preset-value">{zoomReadout(preset.zoom)}</span>
            </button>
          ))}
          <div className="menu-separator" />
          <button type="button" className="menu-item" onClick={() => onFitAll(false)}>
            <Maximize aria-hidden />
            Fit All
          </button>
        </div>
      )}
    </div>
  );
}

/** The zoom dock in the bottom right corner, with the minimap above it. */
export function ZoomDock({ nodes, thumbnails, onZoom, onFitAll }: ZoomDockProps) {
  const flow = useReactFlow();
  const { range, readout } = useZoomReadout();
  return (
    <div className="zoom-area" data-corner-overlay>
      <Minimap nodes={nodes} thumbnails={thumbnails} />
      <div className="zoom-dock">
        <button
          type="button"
          className="button button-ghost button-icon zoom-step"
          aria-label="Zoom Out"
          title="Zoom Out"
          onClick={() => onZoom(stepOut(flow.getZoom()), false)}
        >
          <Minus aria-hidden />
        </button>
        <input
          ref={range}
          type="range"
          className="zoom-range"
          aria-label="Zoom"
          min={0}
          max={RANGE_MAX}
          step="any"
          defaultValue={RANGE_MAX / 2}
          onChange={(event) => onZoom(zoomFromRange(Number(event.currentTarget.value)), false)}
        />
        <button
          type="button"
          className="button button-ghost button-icon zoom-step"
          aria-label="Zoom In"
          title="Zoom In"
          onClick={() => onZoom(stepIn(flow.getZoom()), false)}
        >
          <Plus aria-hidden />
        </button>
        <span ref={readout} className="zoom-readout" aria-live="off">
          42%
        </span>
        <ZoomPresets onZoom={onZoom} onFitAll={onFitAll} />
      </div>
    </div>
  );
}
