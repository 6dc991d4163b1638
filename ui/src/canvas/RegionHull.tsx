import type { NodeProps } from '@xyflow/react';
import { memo, useEffect, useLayoutEffect, useRef } from 'react';
import type { RegionNode } from './nodes';
import { useCanvasVariables } from './canvas-variables';
import { fitTitle, TITLE_INSET, titleFontLoaded } from './region-titles';
import { ConnectionPoints } from './ConnectionPoints';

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
    void titleFontLoaded(title).then(() => {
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
