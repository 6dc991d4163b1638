import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { afterLayout } from '../lib/after-layout';
import { browserStorage } from '../lib/storage';
import { useWorkspace } from '../workspace';
import type { Screen } from '../workspace/records';
import { directoryRegions } from './directory-model';
import {
  flipRegion,
  followSelection,
  isExpanded,
  readExpandedRegions,
  writeExpandedRegions,
} from './expanded-regions';
import { sendFitRegion } from './fit-region';
import { RegionRow } from './RegionRow';

const storage = browserStorage();

interface Followed {
  selection: string | null;
  screens: readonly Screen[] | null;
}

/**
 * The regions and their screen links. The selected screen's region opens whenever the selection
 * or the screens change, and its link scrolls into view when the selection changes or that
 * opening expanded it; opening another region by hand leaves the scroll position alone.
 */
export function RegionList({ projectId, screens }: { projectId: string; screens: Screen[] }) {
  const regions = useMemo(() => directoryRegions(screens), [screens]);
  const { selectedScreen, selectionRequest } = useWorkspace(
    useShallow((state) => ({
      selectedScreen: state.selectedScreen,
      selectionRequest: state.selectionRequest,
    })),
  );
  const selectedGroup = screens.find((screen) => screen.id === selectedScreen)?.group ?? null;
  const [expanded, setExpanded] = useState(() => readExpandedRegions(storage, projectId));
  const [followed, setFollowed] = useState<Followed>({ selection: null, screens: null });
  const [scrollRequest, setScrollRequest] = useState(0);

  const selection = `${selectedScreen}\u0000${selectionRequest}`;
  if (followed.selection !== selection || followed.screens !== screens) {
    const next = followSelection(expanded, selectedGroup, followed.selection !== selection);
    setFollowed({ selection, screens });
    setExpanded(next.regions);
    if (next.scroll) setScrollRequest((n) => n + 1);
  }

  useEffect(() => writeExpandedRegions(storage, projectId, expanded), [projectId, expanded]);

  const list = useRef<HTMLUListElement>(null);
  // Scrolled once the frame that shows the selection is laid out: scrolling at once would lay out
  // the whole page in the middle of the selection's render, the canvas and the panel included.
  useEffect(() => {
    if (scrollRequest === 0) return;
    return afterLayout(() =>
      list.current
        ?.querySelector('[aria-current="true"]')
        ?.scrollIntoView({ block: 'nearest', inline: 'nearest' }),
    );
  }, [scrollRequest]);

  const toggle = useCallback(
    (group: string) => {
      const flipped = flipRegion(expanded, group, selectedGroup);
      setExpanded(flipped.regions);
      if (flipped.opened) sendFitRegion({ projectId, group });
    },
    [expanded, selectedGroup, projectId, setExpanded],
  );

  return (
    <ul ref={list} className="directory-list" aria-label="Regions">
      {regions.map((region) => (
        <RegionRow
          key={region.group}
          region={region}
          open={isExpanded(expanded, region.group, selectedGroup)}
          selectedId={region.group === selectedGroup ? selectedScreen : null}
          onToggle={toggle}
        />
      ))}
    </ul>
  );
}
