import { screenLabels, type ScreenLabel } from '../workspace/screen-labels';
import type { Capture, Comment, Screen } from '../workspace/records';

export interface RegionScreen {
  screen: Screen;
  label: ScreenLabel;
}

export interface Region {
  group: string;
  code: string;
  name: string;
  screens: RegionScreen[];
}

/** The project's screens by group, groups in order of first appearance, screens in store order. */
export function directoryRegions(screens: readonly Screen[]): Region[] {
  const labels = screenLabels(screens);
  const regions = new Map<string, Region>();
  screens.forEach((screen, index) => {
    const label = labels[index];
    let region = regions.get(screen.group);
    if (!region) {
      region = { group: screen.group, code: label.regionCode, name: label.regionName, screens: [] };
      regions.set(screen.group, region);
    }
    region.screens.push({ screen, label });
  });
  return [...regions.values()];
}

export interface DirectoryCounts {
  all: number;
  changed: number;
  feedback: number;
  stale: number;
}

/**
 * The filter tabs' counts. "Changed" leaves out stale screens that hold an imported capture in
 * any state, and "Feedback" counts open comments rather than screens.
 */
export function directoryCounts(
  projectId: string,
  screens: readonly Screen[],
  captures: readonly Capture[],
  comments: readonly Comment[],
): DirectoryCounts {
  const imported = new Set<string>();
  for (const capture of captures) {
    if (capture.projectId === projectId && capture.status === 'imported')
      imported.add(capture.screenId);
  }
  let changed = 0;
  let stale = 0;
  for (const screen of screens) {
    if (!screen.stale) continue;
    stale += 1;
    if (!imported.has(screen.id)) changed += 1;
  }
  const feedback = comments.filter(
    (comment) => comment.projectId === projectId && comment.status !== 'resolved',
  ).length;
  return { all: screens.length, changed, feedback, stale };
}
