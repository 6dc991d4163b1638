import type { Screen } from '../workspace/records';

type Choices = Readonly<Record<string, string>>;

/** The state a screen's one card shows: the chosen one while the screen has it, else its first. */
export function shownState(screen: Screen, choices: Choices): string | undefined {
  const chosen = choices[screen.id];
  return screen.states.some((state) => state.id === chosen) ? chosen : screen.states[0]?.id;
}

/**
 * Keeps the previous choice map while every screen shows the same state under the new one.
 * Selecting a card records its state as chosen, which is most often the state it already showed;
 * a new map would build every card again.
 */
export function createChoiceKeeper() {
  let lastScreens: readonly Screen[] | null = null;
  let last: Choices = {};
  return (screens: readonly Screen[], next: Choices): Choices => {
    if (next === last) return last;
    if (screens === lastScreens && sameShownStates(screens, last, next)) return last;
    lastScreens = screens;
    last = next;
    return last;
  };
}

function sameShownStates(screens: readonly Screen[], before: Choices, after: Choices): boolean {
  const changed = new Set(
    [...Object.keys(before), ...Object.keys(after)].filter((id) => before[id] !== after[id]),
  );
  if (changed.size === 0) return true;
  return screens.every(
    (screen) => !changed.has(screen.id) || shownState(screen, before) === shownState(screen, after),
  );
}
