import { Handle, Position, type NodeProps } from '@xyflow/react';
import { memo, useEffect, useLayoutEffect, useRef } from 'react';
import type { RegionNode } from './nodes';
import { fitTitleSize } from './title-fit';

/** Fits the title's own size and sets it as `--fit`; answers the width it fitted at. */
function fitTitle(title: HTMLElement): number {
  const size = fitTitleSize((probe) => {
    title.style.fontSize = `${probe}px`;
    return title.offsetHeight;
  });
  title.style.fontSize = '';
  title.style.setProperty('--fit', `${size}px`);
  return title.offsetWidth;
}

/** Refits when the text changes, once the fonts have loaded, and whenever the width changes. */
function useFittedTitle(name: string) {
  const ref = useRef<HTMLDivElement>(null);
  const fittedWidth = useRef(-1);

  useLayoutEffect(() => {
    if (ref.current) fittedWidth.current = fitTitle(ref.current);
  }, [name]);

  useEffect(() => {
    const title = ref.current;
    if (!title) return;
    let live = true;
    void document.fonts?.ready.then(() => {
      if (live) fittedWidth.current = fitTitle(title);
    });
    const observer = new ResizeObserver(() => {
      if (title.offsetWidth !== fittedWidth.current) fittedWidth.current = fitTitle(title);
    });
    observer.observe(title);
    return () => {
      live = false;
      observer.disconnect();
    };
  }, []);

  return ref;
}

function RegionHullView({ data }: NodeProps<RegionNode>) {
  const title = useFittedTitle(data.name);
  return (
    <div className="region-hull">
      <div ref={title} className="region-title">
        {data.name}
      </div>
      <Handle
        type="target"
        position={Position.Left}
        isConnectable={false}
        className="region-handle"
      />
      <Handle
        type="source"
        position={Position.Right}
        isConnectable={false}
        className="region-handle"
      />
    </div>
  );
}

export const RegionHull = memo(RegionHullView, (before, after) => before.data === after.data);
