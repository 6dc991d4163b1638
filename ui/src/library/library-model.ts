import type { Activity, Capture, Project } from '../workspace/records';

/** At most this many thumbnails stand on a card's poster. */
export const POSTER_LIMIT = 6;
/** The library's activity list shows this many rows across all projects. */
export const RECENT_ACTIVITY_LIMIT = 8;

export interface PosterFrame {
  captureId: string;
  screenId: string;
  alt: string;
}

interface ConfiguredScreen {
  id: string;
  title?: unknown;
  states?: unknown;
}

function configuredScreens(project: Project): ConfiguredScreen[] {
  return project.config.screens as ConfiguredScreen[];
}

// The engine fills in the states of every configured screen; a screen without any list still
// has its one default state.
function stateIds(screen: ConfiguredScreen): string[] {
  if (!Array.isArray(screen.states)) return ['default'];
  return screen.states.map((state: { id?: unknown }) => String(state?.id ?? ''));
}

function screenTitle(screen: ConfiguredScreen): string {
  return typeof screen.title === 'string' && screen.title !== '' ? screen.title : screen.id;
}

/**
 * The card's poster: per configured screen, in order, the newest capture of its first state
 * (captures of a state stand oldest first); screens without one drop out; the first six stay.
 */
export function posterFrames(project: Project, captures: readonly Capture[]): PosterFrame[] {
  const newest = new Map<string, string>();
  for (const capture of captures) {
    if (capture.projectId !== project.id) continue;
    newest.set(`${capture.screenId}\u0000${capture.stateId}`, capture.id);
  }
  const frames: PosterFrame[] = [];
  for (const screen of configuredScreens(project)) {
    const first = stateIds(screen)[0];
    const captureId = first === undefined ? undefined : newest.get(`${screen.id}\u0000${first}`);
    if (captureId === undefined) continue;
    frames.push({
      captureId,
      screenId: screen.id,
      alt: `${project.name} · ${screenTitle(screen)}`,
    });
    if (frames.length === POSTER_LIMIT) break;
  }
  return frames;
}

/** "{s} Screens · {t} States · {c} Connections", plural forms for any number. */
export function countsLine(project: Project): string {
  const screens = configuredScreens(project);
  const states = screens.reduce((sum, screen) => sum + stateIds(screen).length, 0);
  return `${screens.length} Screens · ${states} States · ${project.config.edges.length} Connections`;
}

/**
 * The library's recent activity: every card's activities joined with the store's, one entry per
 * id (the store's wins), newest first, the first eight.
 */
export function recentActivity(
  pool: ReadonlyMap<string, readonly Activity[]>,
  storeActivities: readonly Activity[],
): Activity[] {
  const byId = new Map<string, Activity>();
  for (const activities of pool.values()) for (const entry of activities) byId.set(entry.id, entry);
  for (const entry of storeActivities) byId.set(entry.id, entry);
  return [...byId.values()]
    .sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0))
    .slice(0, RECENT_ACTIVITY_LIMIT);
}
