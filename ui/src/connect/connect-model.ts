import { configuredScreenSchema } from '../workspace/schemas';
import { phaseLabel, screenLabels } from '../workspace';
import type { Capture, NativePreview, Project } from '../workspace/records';

export interface ConnectStep {
  number: number;
  title: string;
  detail: string;
  done: boolean;
  current: boolean;
}

const TARGET_LABELS: Record<string, string> = { 'ios-on-mac': 'iOS on Mac', macos: 'macOS' };

/** The four steps from a folder to a live canvas, for the detected project if there is one. */
export function connectSteps(
  detected: Project | null,
  nativeRecord: NativePreview | undefined,
): ConnectStep[] {
  const screens = detected?.config.screens.length ?? 0;
  const settings = detected?.config.nativePreview;
  const adapterNeeded = detected !== null && !settings;
  const target = settings?.target ?? '';
  const record = detected ? nativeRecord : undefined;
  return [
    {
      number: 1,
      title: detected ? 'Project Found' : 'Project',
      detail: detected?.name ?? '',
      done: detected !== null,
      current: false,
    },
    {
      number: 2,
      title: detected ? 'Inventory Found' : 'Inventory',
      detail: detected ? `${screens} Screens from Source` : '',
      done: screens > 0,
      current: false,
    },
    {
      number: 3,
      title: adapterNeeded ? 'Preview Adapter Needed' : 'Preview Adapter',
      detail: adapterNeeded
        ? 'Return each screen from a native preview target'
        : settings
          ? (TARGET_LABELS[target] ?? target)
          : '',
      done: Boolean(settings),
      current: adapterNeeded,
    },
    {
      number: 4,
      title: 'Build',
      detail: record ? phaseLabel(record.phase) : '',
      done: record?.phase === 'live',
      current: false,
    },
  ];
}

export interface InventoryTile {
  screenId: string;
  title: string;
  captureId: string | null;
}

/** One tile per configured screen: its display title and the first capture of any state. */
export function inventoryTiles(project: Project, captures: readonly Capture[]): InventoryTile[] {
  const screens = project.config.screens.map((screen) => configuredScreenSchema.parse(screen));
  const labels = screenLabels(screens);
  const first = new Map<string, string>();
  for (const capture of captures) {
    if (capture.projectId === project.id && !first.has(capture.screenId))
      first.set(capture.screenId, capture.id);
  }
  return screens.map((screen, index) => ({
    screenId: screen.id,
    title: labels[index].displayTitle,
    captureId: first.get(screen.id) ?? null,
  }));
}
