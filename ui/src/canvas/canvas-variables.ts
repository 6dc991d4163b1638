import type { ViewportStore } from '@xyflow/react';
import { useLayoutEffect, type RefObject } from 'react';
import type { StoreApi } from 'zustand';
import { regionTitleSize } from './zoom';

/** The attribute of the elements that hold their own copy of the variables. */
const OWN_COPY = 'data-canvas-variables';

/** The canvas variables at a zoom: the zoom, its inverse and the region title size. */
function canvasVariables(zoom: number): Record<string, string> {
  return {
    '--orvel-zoom': String(zoom),
    '--orvel-inverse': String(1 / zoom),
    '--region-size': `${regionTitleSize(zoom)}px`,
  };
}

export function setCanvasVariables(style: CSSStyleDeclaration, zoom: number): void {
  for (const [name, value] of Object.entries(canvasVariables(zoom))) {
    style.setProperty(name, value);
  }
}

/**
 * Keeps one style rule with the variables for every element that holds its own copy, following
 * the zoom: a zoom step then writes the rule once, however many marked cards far out hold a copy.
 * Answers a function that stops and removes the rule.
 */
export function followCanvasVariables(viewport: StoreApi<ViewportStore>): () => void {
  const element = document.createElement('style');
  document.head.append(element);
  const sheet = element.sheet!;
  sheet.insertRule(`.screen-canvas [${OWN_COPY}] {}`);
  const rule = sheet.cssRules[0] as CSSStyleRule;
  let shown = Number.NaN;
  const follow = () => {
    const zoom = viewport.getState().transform[2];
    if (zoom === shown) return;
    shown = zoom;
    setCanvasVariables(rule.style, zoom);
  };
  follow();
  const stop = viewport.subscribe(follow);
  return () => {
    stop();
    element.remove();
  };
}

/**
 * Gives one element the canvas variables while `enabled`. Far out the variables stop above the
 * node list, whose every node would otherwise be restyled on each zoom step; the few elements
 * that still draw with them there (region hulls, marked cards) hold their own copy.
 */
export function useCanvasVariables(ref: RefObject<HTMLElement | null>, enabled = true): void {
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || !enabled) return;
    element.setAttribute(OWN_COPY, '');
    return () => element.removeAttribute(OWN_COPY);
  }, [ref, enabled]);
}
