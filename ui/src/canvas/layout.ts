/*
 * The region layout: screens grouped into regions by their group, regions sized to a grid of
 * card slots and stacked in columns by region code, columns centred on one another. Saved
 * light-table positions replace grid slots unless they look scattered. Pure: it reads nothing
 * but its inputs.
 */
import { screenLabels, type ScreenLabel } from '../workspace/screen-labels';
import type { Point, Screen } from '../workspace/records';

export const CARD_WIDTH = 236;
export const CARD_HEIGHT = 511;
const COLUMN_PITCH = 300;
const ROW_PITCH = 640;
const PAD_X = 80;
const PAD_TOP = 330;
const PAD_BOTTOM = 80;
const REGION_GAP = 240;
const COLUMN_GAP = 300;
const SCATTER_FACTOR = 3;

/** Region codes per column, left to right; unlisted codes form one more column at the right. */
const COLUMN_PLAN: readonly (readonly string[])[] = [
  ['A', 'B'],
  ['C', 'P', 'N'],
  ['D', 'E', 'F'],
  ['J', 'G', 'H'],
  ['K', 'L', 'M'],
];
const PLANNED = new Set(COLUMN_PLAN.flat());

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface RegionBox extends Rect {
  /** "region:" followed by the group. */
  id: string;
  group: string;
  code: string;
  name: string;
  /** Screens in the region. */
  count: number;
}

export interface Layout {
  /** Top left corner of every shown card, by `slotKey`. */
  slots: Map<string, Point>;
  regions: RegionBox[];
  /** Per screen, in the order given. */
  labels: readonly ScreenLabel[];
  /** Saved positions looked scattered, so the whole grid is used instead. */
  gridFallback: boolean;
}

export interface Arrangement {
  layout: Layout;
  bounds: Rect;
  positions: Array<{ screenId: string; position: Point }>;
}

export function slotKey(screenId: string, stateId: string): string {
  return `${screenId}::${stateId}`;
}

export function regionId(group: string): string {
  return `region:${group}`;
}

interface Region {
  group: string;
  code: string;
  name: string;
  screens: Screen[];
  items: Array<[Screen, string]>;
  columns: number;
  width: number;
  height: number;
  x: number;
  y: number;
}

export function regionSize(items: number): { columns: number; width: number; height: number } {
  const columns = Math.max(3, Math.ceil(Math.sqrt(2.5 * items)));
  const rows = Math.ceil(items / columns);
  return {
    columns,
    width: COLUMN_PITCH * columns - (COLUMN_PITCH - CARD_WIDTH) + 2 * PAD_X,
    height: PAD_TOP + ROW_PITCH * rows - (ROW_PITCH - CARD_HEIGHT) + PAD_BOTTOM,
  };
}

function buildRegions(
  screens: readonly Screen[],
  labels: readonly ScreenLabel[],
  showStates: boolean,
): Region[] {
  const byGroup = new Map<string, Region>();
  screens.forEach((screen, index) => {
    let region = byGroup.get(screen.group);
    if (!region) {
      const { regionCode, regionName } = labels[index];
      region = {
        group: screen.group,
        code: regionCode,
        name: regionName,
        screens: [],
        items: [],
        columns: 0,
        width: 0,
        height: 0,
        x: 0,
        y: 0,
      };
      byGroup.set(screen.group, region);
    }
    region.screens.push(screen);
    const states = showStates ? screen.states : screen.states.slice(0, 1);
    for (const state of states) region.items.push([screen, state.id]);
  });
  const regions = [...byGroup.values()];
  for (const region of regions) Object.assign(region, regionSize(region.items.length));
  return regions;
}

function planColumns(regions: readonly Region[]): Region[][] {
  const columns = COLUMN_PLAN.map((codes) =>
    codes.flatMap((code) => regions.filter((region) => region.code === code)),
  );
  columns.push(regions.filter((region) => !PLANNED.has(region.code)));
  return columns.filter((column) => column.length > 0);
}

function columnHeight(column: readonly Region[]): number {
  return column.reduce((sum, region) => sum + region.height, 0) + REGION_GAP * (column.length - 1);
}

function placeColumns(columns: readonly Region[][], slots: Map<string, Point>) {
  const tallest = Math.max(0, ...columns.map(columnHeight));
  let x = 0;
  for (const column of columns) {
    let y = (tallest - columnHeight(column)) / 2;
    for (const region of column) {
      region.x = x;
      region.y = y;
      region.items.forEach(([screen, stateId], k) => {
        slots.set(slotKey(screen.id, stateId), {
          x: x + PAD_X + COLUMN_PITCH * (k % region.columns),
          y: y + PAD_TOP + ROW_PITCH * Math.floor(k / region.columns),
        });
      });
      y += region.height + REGION_GAP;
    }
    x += Math.max(...column.map((region) => region.width)) + COLUMN_GAP;
  }
}

function spread(values: readonly number[]): number {
  return Math.max(...values) - Math.min(...values);
}

function isScattered(region: Region): boolean {
  const saved = region.screens.map((screen) => screen.lightTablePosition);
  if (saved.some((point) => !point)) return false;
  const points = saved as Point[];
  return (
    spread(points.map((p) => p.x)) > SCATTER_FACTOR * region.width ||
    spread(points.map((p) => p.y)) > SCATTER_FACTOR * region.height
  );
}

function applySaved(region: Region, slots: Map<string, Point>) {
  if (!region.screens.some((screen) => screen.lightTablePosition)) return;
  const points: Point[] = [];
  for (const screen of region.screens) {
    const first = screen.states[0];
    if (!first) continue;
    const key = slotKey(screen.id, first.id);
    const point = screen.lightTablePosition ?? slots.get(key);
    if (!point) continue;
    points.push(point);
    if (screen.lightTablePosition) slots.set(key, { x: point.x, y: point.y });
  }
  const left = Math.min(...points.map((p) => p.x)) - PAD_X;
  const top = Math.min(...points.map((p) => p.y)) - PAD_TOP;
  region.x = left;
  region.y = top;
  region.width = Math.max(...points.map((p) => p.x)) + CARD_WIDTH + PAD_X - left;
  region.height = Math.max(...points.map((p) => p.y)) + CARD_HEIGHT + PAD_BOTTOM - top;
}

/** Places the project's screens (in store order) into regions and card slots. */
export function computeLayout(
  screens: readonly Screen[],
  showStates: boolean,
  useSaved: boolean,
): Layout {
  const labels = screenLabels(screens);
  const regions = buildRegions(screens, labels, showStates);
  const slots = new Map<string, Point>();
  placeColumns(planColumns(regions), slots);

  const gridFallback = !showStates && regions.filter(isScattered).length >= 2;
  if (useSaved && !showStates && !gridFallback) {
    for (const region of regions) applySaved(region, slots);
  }

  return {
    slots,
    labels,
    gridFallback,
    regions: regions.map((region) => ({
      id: regionId(region.group),
      group: region.group,
      code: region.code,
      name: region.name,
      count: region.screens.length,
      x: region.x,
      y: region.y,
      width: region.width,
      height: region.height,
    })),
  };
}

export function boundsOf(rects: readonly Rect[]): Rect {
  if (rects.length === 0) return { x: 0, y: 0, width: 0, height: 0 };
  // One pass without copies: the canvas takes the bounds of thousands of cards on a selection.
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const r of rects) {
    if (r.x < left) left = r.x;
    if (r.y < top) top = r.y;
    if (r.x + r.width > right) right = r.x + r.width;
    if (r.y + r.height > bottom) bottom = r.y + r.height;
  }
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/**
 * The grid that "Arrange Screens" saves. Saved positions always describe the layout with states
 * hidden, whatever the states option.
 */
export function computeArrangement(screens: readonly Screen[], showStates: boolean): Arrangement {
  const layout = computeLayout(screens, showStates, false);
  const base = showStates ? computeLayout(screens, false, false) : layout;
  const positions: Arrangement['positions'] = [];
  for (const screen of screens) {
    const first = screen.states[0];
    const position = first ? base.slots.get(slotKey(screen.id, first.id)) : undefined;
    if (position) positions.push({ screenId: screen.id, position });
  }
  return { layout, bounds: boundsOf(layout.regions), positions };
}
