import type { NodeProps } from '@xyflow/react';
import { memo, useEffect, useLayoutEffect, useRef } from 'react';
import type { RegionNode } from './nodes';
import { useCanvasVariables } from './canvas-variables';
import { fitTitleSize } from './title-fit';
import { ConnectionPoints } from './ConnectionPoints';

/** Titles stand 80 units in from either side of the hull. */
const TITLE_INSET = 160;

/*
 * Fitted sizes by title width and text. A title that scrolls back into view (the canvas draws
 * only what is inside the view) takes its size from here instead of measuring again; the
 * sizes measured before the fonts had loaded are forgotten once they have.
 */
const fittedSizes = new Map<string, number>();
const fontsLoaded: Promise<void> = document.fonts
  ? document.fonts.ready.then(() => fittedSizes.clear())
  : Promise.resolve();

function fitTitle(title: HTMLElement, name: string, width: number) {
  const key = `${width}\n${name}`;
  let size = fittedSizes.get(key);
  if (size === undefined) {
    size = fitTitleSize((probe) => {
      title.style.fontSize = `${probe}px`;
      return title.offsetHeight;
    });
    title.style.fontSize = '';
    fittedSizes.set(key, size);
  }
  title.style.setProperty('--fit', `${size}px`);
}

/** Fits when the text or width changes, and again once the fonts have loaded. */
function useFittedTitle(name: string, width: number) {
  const ref = useRef<HTMLDivElement>(null);
  const fitted = useRef({ name, width });

  useLayoutEffect(() => {
    if (!ref.current) return;
    fitted.current = { name, width };
    fitTitle(ref.current, name, width);
  }, [name, width]);

  useEffect(() => {
    const title = ref.current;
    if (!title) return;
    let live = true;
    void fontsLoaded.then(() => {
      if (live) fitTitle(title, fitted.current.name, fitted.current.width);
    });
    const observer = new ResizeObserver(([entry]) => {
      const observed = Math.round(entry.contentRect.width);
      if (observed === fitted.current.width) return;
      fitted.current = { ...fitted.current, width: observed };
      fitTitle(title, fitted.current.name, observed);
    });
    observer.observe(title);
    return () => {
      live = false;
      observer.disconnect();
    };
  }, []);

  return ref;
}

function RegionHullView({ data, width }: NodeProps<RegionNode>) {
  const title = useFittedTitle(data.name, Math.round((width ?? 0) - TITLE_INSET));
  const hull = useRef<HTMLDivElement>(null);
  useCanvasVariables(hull);
  return (
    <div ref={hull} className="region-hull">
      <div ref={title} className="region-title">
        {data.name}
      </div>
      <ConnectionPoints />
    </div>
  );
}

export const RegionHull = memo(RegionHullView, (before, after) => before.data === after.data);
