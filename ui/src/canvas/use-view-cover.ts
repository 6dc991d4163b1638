import { useReactFlowStoreApi } from '@xyflow/react';
import { useEffect, useState } from 'react';
import { coverOf, stillCovers, viewOf, type Box } from './view-cover';

/** The drawn area around the view, checked at most once a frame while the view moves. */
export function useViewCover(): Box {
  const { viewportStore } = useReactFlowStoreApi();
  const [cover, setCover] = useState(() => coverOf(viewOf(viewportStore.getState())));
  useEffect(() => {
    let frame = 0;
    const check = () => {
      frame = 0;
      const view = viewOf(viewportStore.getState());
      setCover((current) => (stillCovers(current, view) ? current : coverOf(view)));
    };
    check();
    const stop = viewportStore.subscribe(() => {
      if (frame === 0) frame = requestAnimationFrame(check);
    });
    return () => {
      stop();
      cancelAnimationFrame(frame);
    };
  }, [viewportStore]);
  return cover;
}
