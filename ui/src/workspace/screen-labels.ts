import { titleCase } from './labels';

export interface ScreenLabel {
  displayCode: string;
  displayTitle: string;
  regionCode: string;
  regionName: string;
}

interface LabelledScreen {
  id: string;
  title: string;
  group: string;
}

const CODE_PREFIX = /^([A-Z][A-Z0-9]*)\s*·\s*/;
const PLANS_AND_OFFERS = /\bplans\s+and\s+offers\b/i;
const CODE_LIKE_ID = /^[A-Z]\d{2,3}$/;

const twoDigits = (n: number) => String(n).padStart(2, '0');

function regionCodes(groups: readonly string[]): Map<string, string> {
  const codes = new Map<string, string>();
  const taken = new Set<string>();
  for (const group of groups) {
    const prefix = CODE_PREFIX.exec(group);
    if (prefix) {
      codes.set(group, prefix[1]);
      taken.add(prefix[1]);
    }
  }
  for (const group of groups) {
    if (codes.has(group)) continue;
    const base = PLANS_AND_OFFERS.test(group)
      ? 'P'
      : (/[A-Za-z]/.exec(group)?.[0].toUpperCase() ?? 'R');
    let code = base;
    for (let n = 2; taken.has(code); n += 1) code = `${base}${n}`;
    codes.set(group, code);
    taken.add(code);
  }
  return codes;
}

function displayTitle(screen: LabelledScreen): string {
  if (screen.id === 'PAYWALLNEWS') return 'News Offer';
  const title = screen.title.startsWith(`${screen.id} `)
    ? screen.title.slice(screen.id.length + 1)
    : screen.title;
  return titleCase(title);
}

function computeLabels(screens: readonly LabelledScreen[]): ScreenLabel[] {
  const groups = [...new Set(screens.map((screen) => screen.group))];
  const codes = regionCodes(groups);
  const counters = new Map<string, number>();
  return screens.map((screen) => {
    const number = (counters.get(screen.group) ?? 0) + 1;
    counters.set(screen.group, number);
    const regionCode = codes.get(screen.group) ?? 'R';
    const regionName = titleCase(screen.group.replace(CODE_PREFIX, ''));
    let displayCode: string;
    if (PLANS_AND_OFFERS.test(regionName)) displayCode = `P${twoDigits(number)}`;
    else if (CODE_LIKE_ID.test(screen.id)) displayCode = screen.id;
    else displayCode = `${regionCode}${twoDigits(number)}`;
    return { displayCode, displayTitle: displayTitle(screen), regionCode, regionName };
  });
}

// A project's screen list stays one array until it changes, and the canvas, the directory and the
// panels all label it: each list is labelled once.
const labelled = new WeakMap<readonly LabelledScreen[], readonly ScreenLabel[]>();
const labelledById = new WeakMap<readonly LabelledScreen[], ReadonlyMap<string, ScreenLabel>>();

/** Region codes and names, display codes and titles for the screens of one project. */
export function screenLabels(screens: readonly LabelledScreen[]): readonly ScreenLabel[] {
  let labels = labelled.get(screens);
  if (!labels) {
    labels = computeLabels(screens);
    labelled.set(screens, labels);
  }
  return labels;
}

/** The same labels by screen id. */
export function screenLabelsById(
  screens: readonly LabelledScreen[],
): ReadonlyMap<string, ScreenLabel> {
  let byId = labelledById.get(screens);
  if (!byId) {
    const labels = screenLabels(screens);
    byId = new Map(screens.map((screen, index) => [screen.id, labels[index]]));
    labelledById.set(screens, byId);
  }
  return byId;
}
