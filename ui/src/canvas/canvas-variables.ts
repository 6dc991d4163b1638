import { useReactFlowStoreApi } from '@xyflow/react';
import { useLayoutEffect, type RefObject } from 'react';
import { regionTitleSize } from './zoom';

const NAMES = ['--orvel-zoom', '--orvel-inverse', '--region-size'] as const;

/** The canvas variables at a zoom: the zoom, its inverse and the region title size. */
function canvasVariables(zoom: number): Record<(typeof NAMES)[number], string> {
  return {
    '--orvel-zoom': String(zoom),
    '--orvel-inverse': String(1 / zoom),
    '--region-size': `${regionTitleSize(zoom)}px`,
  };
}

export function setCanvasVariables(element: HTMLElement, zoom: number): void {
  for (const [name, value] of Object.entries(canvasVariables(zoom))) {
    element.style.setProperty(name, value);
  }
}

/**
 * Keeps the canvas variables on one element while `enabled`, following the zoom. Far out the
 * variables stop above the node list, whose every node would otherwise be restyled on each
 * zoom step; the few elements that still draw with them there (region hulls, marked cards) hold
 * their own copy.
 */
export function useCanvasVariables(ref: RefObject<HTMLElement | null>, enabled = true): void {
  const { viewportStore } = useReactFlowStoreApi();
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || !enabled) return;
    let shown = Number.NaN;
    const follow = () => {
      const zoom = viewportStore.getState().transform[2];
      if (zoom === shown) return;
      shown = zoom;
      setCanvasVariables(element, zoom);
    };
    follow();
    const stop = viewportStore.subscribe(follow);
    return () => {
      stop();
      for (const name of NAMES) element.style.removeProperty(name);
    };
  }, [ref, enabled, viewportStore]);
}
