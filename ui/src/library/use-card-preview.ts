import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { engineGetCached } from '../engine';
import { watchVisibility } from '../images/visibility';
import type { Activity, WorkspaceSnapshot } from '../workspace/records';
import { parseSnapshot } from '../workspace/snapshot';

export interface CardPreview {
  preview: WorkspaceSnapshot | null;
  failed: boolean;
}

/**
 * A card's own snapshot of its project, asked for the first time the card is on screen and again
 * once it is on screen after each change of the workspace revision, project or retry count.
 * An answer that arrives after the card went away or started watching again is dropped.
 */
export function useCardPreview(
  element: RefObject<HTMLElement | null>,
  projectId: string,
  revision: number,
  retry: number,
  onPreview: (projectId: string, activities: Activity[]) => void,
): CardPreview {
  const [state, setState] = useState<CardPreview>({ preview: null, failed: false });
  const report = useRef(onPreview);
  useLayoutEffect(() => {
    report.current = onPreview;
  });

  useEffect(() => {
    const target = element.current;
    if (!target) return;
    let current = true;
    let unwatch: (() => void) | null = watchVisibility(target, (visible) => {
      if (!visible || !unwatch) return;
      unwatch();
      unwatch = null;
      engineGetCached(`/workspace?projectId=${encodeURIComponent(projectId)}`)
        .then(parseSnapshot)
        .then(
          (preview) => {
            if (!current) return;
            setState({ preview, failed: false });
            report.current(projectId, preview.activities);
          },
          () => {
            if (current) setState((previous) => ({ ...previous, failed: true }));
          },
        );
    });
    return () => {
      current = false;
      unwatch?.();
    };
  }, [element, projectId, revision, retry]);

  return state;
}
