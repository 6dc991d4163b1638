import { writeQuietly, type KeyValueStorage } from '../lib/storage';

/** Whether each region of the directory is open; a group without an entry follows the selection. */
export type ExpandedRegions = Readonly<Record<string, boolean>>;

export const regionsKey = (projectId: string | null) => `orvel.regions.${projectId}`;

const EMPTY: ExpandedRegions = {};

/** Keeps the boolean entries of a stored JSON object; anything else reads as no entries. */
export function readExpandedRegions(
  storage: KeyValueStorage,
  projectId: string | null,
): ExpandedRegions {
  const text = storage.read(regionsKey(projectId));
  if (text === null) return EMPTY;
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return EMPTY;
  }
  if (stored === null || typeof stored !== 'object' || Array.isArray(stored)) return EMPTY;
  return Object.fromEntries(Object.entries(stored).filter(([, open]) => typeof open === 'boolean'));
}

export function writeExpandedRegions(
  storage: KeyValueStorage,
  projectId: string | null,
  regions: ExpandedRegions,
): void {
  writeQuietly(storage, regionsKey(projectId), JSON.stringify(regions));
}

// Group names are free text: "constructor" must not find the object's prototype.
const entry = (regions: ExpandedRegions, group: string) =>
  Object.hasOwn(regions, group) ? regions[group] : undefined;

export function isExpanded(
  regions: ExpandedRegions,
  group: string,
  selectedGroup: string | null,
): boolean {
  return entry(regions, group) ?? group === selectedGroup;
}

/** The map with the group's flag flipped, and whether the group was opened by it. */
export function flipRegion(
  regions: ExpandedRegions,
  group: string,
  selectedGroup: string | null,
): { regions: ExpandedRegions; opened: boolean } {
  const opened = !isExpanded(regions, group, selectedGroup);
  return { regions: { ...regions, [group]: opened }, opened };
}

/** The map with the group set open; the same map when it already was. */
export function expandRegion(regions: ExpandedRegions, group: string): ExpandedRegions {
  return entry(regions, group) === true ? regions : { ...regions, [group]: true };
}

/**
 * What following the selection does: the selected screen's region opens (also when it was
 * collapsed by hand), and its link is scrolled to when the selection changed or the region had
 * to be opened, but not merely because the screens changed.
 */
export function followSelection(
  regions: ExpandedRegions,
  selectedGroup: string | null,
  selectionChanged: boolean,
): { regions: ExpandedRegions; scroll: boolean } {
  const opened = selectedGroup === null ? regions : expandRegion(regions, selectedGroup);
  return { regions: opened, scroll: selectionChanged || opened !== regions };
}
