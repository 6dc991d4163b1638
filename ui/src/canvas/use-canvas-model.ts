import { useEffect, useMemo, useState } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { projectScreens, useWorkspace } from '../workspace';
import type { Capture, Project, Session } from '../workspace/records';
import { buildUnselectedCards, markSelection, nextSessionExpiry } from './cards';
import { computeLayout } from './layout';
import { createChoiceKeeper } from './chosen-states';
import { createNodeBuilder } from './nodes';
import { createRecordKeeper } from './stable-records';

/**
 * The time that session activity is judged at. It moves on only when that changes what counts
 * as active: at the next active session's expiry, or at once when sessions arrive that the last
 * reading judges otherwise than the real time does. An idle canvas keeps no clock.
 */
function useSessionClock(sessions: readonly Session[], projectId: string): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const current = Date.now();
    const expiry = nextSessionExpiry(sessions, projectId, current);
    const stale = nextSessionExpiry(sessions, projectId, now) !== expiry;
    const delay = stale ? 0 : expiry === null ? null : expiry - current + 1;
    if (delay === null) return;
    const timer = setTimeout(() => setNow(Date.now()), delay);
    return () => clearTimeout(timer);
  }, [sessions, projectId, now]);
  return now;
}

/**
 * The canvas's derived data: the project's screens, the layout (recomputed only when the
 * screens or the states option change) and the freshly built node list.
 */
export function useCanvasModel(project: Project, showStates: boolean) {
  const [keepCaptures] = useState(() => createRecordKeeper<Capture>());
  const lists = useWorkspace(
    useShallow((state) => ({
      screens: state.data.screens,
      captures: state.data.captures,
      comments: state.data.comments,
      batches: state.data.batches,
      sessions: state.data.sessions,
    })),
  );
  const view = useWorkspace(
    useShallow((state) => ({
      chosenStates: state.chosenStates,
      search: state.search,
      filter: state.filter,
    })),
  );
  const selectedScreen = useWorkspace((state) => state.selectedScreen);
  const selectedState = useWorkspace((state) => state.selectedState);
  const now = useSessionClock(lists.sessions, project.id);

  const screens = projectScreens(lists.screens, project.id);
  const captures = useMemo(() => keepCaptures(lists.captures), [keepCaptures, lists.captures]);
  const [keepChoices] = useState(createChoiceKeeper);
  const chosenStates = useMemo(
    () => keepChoices(screens, view.chosenStates),
    [keepChoices, screens, view.chosenStates],
  );
  const layout = useMemo(() => computeLayout(screens, showStates, true), [screens, showStates]);

  // Built without the selection, which is marked on afterwards: selecting a card then renews
  // only the cards and nodes whose mark changed.
  const unselected = useMemo(
    () =>
      buildUnselectedCards({
        projectId: project.id,
        screens,
        layout,
        captures,
        comments: lists.comments,
        batches: lists.batches,
        sessions: lists.sessions,
        chosenStates,
        search: view.search,
        filter: view.filter,
        showStates,
        now,
      }),
    [
      project.id,
      screens,
      layout,
      captures,
      lists,
      chosenStates,
      view.search,
      view.filter,
      showStates,
      now,
    ],
  );
  const cards = useMemo(
    () => markSelection(unselected, { selectedScreen, selectedState, showStates }),
    [unselected, selectedScreen, selectedState, showStates],
  );
  const [buildNodes] = useState(createNodeBuilder);
  const nodes = useMemo(() => buildNodes(layout.regions, cards), [buildNodes, layout, cards]);
  const matching = useMemo(() => unselected.some((card) => !card.data.dimmed), [unselected]);

  return { screens, layout, nodes, matching, selectedScreen, selectedState };
}
