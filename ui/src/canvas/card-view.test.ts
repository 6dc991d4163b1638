import type { ViewportStore } from '@xyflow/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { createCardViewHub, NEAR_REPORT_MS, SHEET_WAVES, sheetShown, sheetWave } from './card-view';
import { SHEET_TOP_ZOOM } from './card-sheet';
import { VIEW_SETTLE_MS } from './motion';

function setup() {
  const viewport = createStore(() => ({ transform: [0, 0, 1], width: 1000, height: 800 }));
  const frames = new Map<number, () => void>();
  let handles = 0;
  const hub = createCardViewHub(
    viewport as never as Parameters<typeof createCardViewHub>[0],
    () => 1,
    () => Date.now(),
    {
      request: (callback) => (frames.set(++handles, callback), handles),
      cancel: (handle) => frames.delete(handle),
    },
  );
  const stop = hub.start();
  const panTo = (x: number) =>
    viewport.setState({ transform: [x, 0, 1] } as Partial<ViewportStore> as never);
  const zoomTo = (zoom: number) =>
    viewport.setState({ transform: [0, 0, zoom] } as Partial<ViewportStore> as never);
  const drawFrame = () => {
    const due = [...frames.values()];
    frames.clear();
    due.forEach((callback) => callback());
  };
  return { hub, stop, panTo, zoomTo, drawFrame };
}

describe('card view hub', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('reports near-view flips at once, then at most once per interval with the final answer', () => {
    const { hub, stop, panTo } = setup();
    const notify = vi.fn();
    const card = hub.watch(500, 100, notify);
    expect(card.near).toBe(true);

    panTo(-2000);
    expect(card.near).toBe(false);
    expect(notify).toHaveBeenCalledTimes(1);

    // Back and away again inside one interval: nothing reported until the interval ends.
    panTo(0);
    panTo(-3000);
    panTo(0);
    expect(notify).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    expect(card.near).toBe(true);
    expect(notify).toHaveBeenCalledTimes(2);

    // Stopped watchers and a stopped hub hear nothing more.
    card.stop();
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    panTo(-2000);
    expect(notify).toHaveBeenCalledTimes(2);
    const other = vi.fn();
    hub.watch(500, 100, other);
    stop();
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    panTo(-4000);
    vi.advanceTimersByTime(NEAR_REPORT_MS);
    expect(other).not.toHaveBeenCalled();
  });

  it('changes the band at once and the thumbnail width only once the view is still', () => {
    const { hub, zoomTo, drawFrame } = setup();
    expect(hub.view.getState()).toEqual({
      band: 'Detail',
      thumbnail: 300,
      sheetWaves: 0,
      sheetKept: false,
      sheetTop: SHEET_TOP_ZOOM,
      sheetPictured: false,
    });

    // Out through two bands: the band follows each step, the width waits.
    zoomTo(0.5);
    zoomTo(0.2);
    expect(hub.view.getState()).toMatchObject({ band: 'Region', thumbnail: 300 });
    vi.advanceTimersByTime(VIEW_SETTLE_MS - 1);
    zoomTo(0.1);
    vi.advanceTimersByTime(VIEW_SETTLE_MS);
    expect(hub.view.getState().thumbnail).toBe(300);
    drawFrame();
    expect(hub.view.getState()).toMatchObject({ band: 'Orvel', thumbnail: 56 });

    // Back at the shown width before the view is still: the width stays.
    zoomTo(0.5);
    zoomTo(0.1);
    vi.advanceTimersByTime(VIEW_SETTLE_MS);
    drawFrame();
    expect(hub.view.getState().thumbnail).toBe(56);
  });

  it('hands the cards to the sheet and back one wave a frame, and at once when zoomed close', () => {
    const { hub, zoomTo, drawFrame, stop } = setup();
    const waves = () => hub.view.getState().sheetWaves;
    // Before any card is drawn, the sheet takes over at once.
    zoomTo(0.1);
    expect(waves()).toBe(SHEET_WAVES);
    zoomTo(1);
    hub.watch(500, 100, () => {});
    hub.sheetPictured(true);
    zoomTo(0.1);
    expect(waves()).toBe(0);
    expect(sheetShown(hub.view.getState())).toBe(true);
    drawFrame();
    drawFrame();
    expect(waves()).toBe(2);

    // Back out of the band halfway: the waves turn round, and the sheet stays shown until the
    // last card draws itself.
    zoomTo(0.2);
    drawFrame();
    expect(waves()).toBe(1);
    expect(sheetShown(hub.view.getState())).toBe(true);
    drawFrame();
    expect(waves()).toBe(0);
    expect(sheetShown(hub.view.getState())).toBe(false);

    zoomTo(0.1);
    for (let frame = 0; frame < SHEET_WAVES + 2; frame += 1) drawFrame();
    expect(waves()).toBe(SHEET_WAVES);
    zoomTo(0.2);
    drawFrame();
    expect(waves()).toBe(SHEET_WAVES - 1);
    zoomTo(0.5);
    expect(waves()).toBe(0);
    drawFrame();
    expect(waves()).toBe(0);

    // A stopped hub steps no further, and a started one finishes the waves.
    zoomTo(0.1);
    stop();
    drawFrame();
    expect(waves()).toBe(0);
    hub.start();
    for (let frame = 0; frame < SHEET_WAVES; frame += 1) drawFrame();
    expect(waves()).toBe(SHEET_WAVES);
  });

  it('spreads the cards over every wave', () => {
    const counts = new Array(SHEET_WAVES).fill(0);
    for (let index = 0; index < 600; index += 1) counts[sheetWave(`screen-${index}:state`)] += 1;
    for (const count of counts) expect(count).toBeGreaterThan(600 / SHEET_WAVES / 2);
    expect(sheetWave('a')).toBe(sheetWave('a'));
  });

  it('keeps the sheet until the view settles where it is not shown, and passes cards to it once it is pictured', () => {
    const { hub, zoomTo, drawFrame } = setup();
    const view = () => hub.view.getState();
    hub.watch(500, 100, () => {});
    zoomTo(0.1);
    expect(view()).toMatchObject({ sheetKept: true, sheetWaves: 0 });
    drawFrame();
    expect(view().sheetWaves).toBe(0);
    hub.sheetPictured(true);
    drawFrame();
    expect(view().sheetWaves).toBe(1);

    // Out of the band: kept while the waves pass back and the view moves, let go once still.
    zoomTo(0.2);
    drawFrame();
    expect(view()).toMatchObject({ sheetWaves: 0, sheetKept: true });
    vi.advanceTimersByTime(VIEW_SETTLE_MS - 1);
    zoomTo(0.21);
    vi.advanceTimersByTime(VIEW_SETTLE_MS);
    expect(view().sheetKept).toBe(true);
    drawFrame();
    expect(view().sheetKept).toBe(false);

    // Back far out: kept at once, and the cards wait for the new pictures.
    hub.sheetPictured(false);
    zoomTo(0.1);
    expect(view().sheetKept).toBe(true);
    drawFrame();
    expect(view().sheetWaves).toBe(0);
    hub.sheetPictured(true);
    drawFrame();
    expect(view().sheetWaves).toBe(1);
  });

  it('draws the sheet for the zoom it is kept at, and for a nearer one once the view settles nearer far out', () => {
    const { hub, zoomTo, drawFrame } = setup();
    const top = () => hub.view.getState().sheetTop;
    zoomTo(0.02);
    expect(top()).toBe(SHEET_TOP_ZOOM / 4);
    // Farther out keeps it; nearer waits until the view is still.
    zoomTo(0.015);
    zoomTo(0.05);
    vi.advanceTimersByTime(VIEW_SETTLE_MS);
    expect(top()).toBe(SHEET_TOP_ZOOM / 4);
    drawFrame();
    expect(top()).toBe(SHEET_TOP_ZOOM / 2);
    zoomTo(0.02);
    vi.advanceTimersByTime(VIEW_SETTLE_MS);
    drawFrame();
    expect(top()).toBe(SHEET_TOP_ZOOM / 2);

    // Settled beyond the band, the sheet is let go rather than drawn nearer; kept again far out,
    // it starts from the level of that zoom.
    zoomTo(0.3);
    vi.advanceTimersByTime(VIEW_SETTLE_MS);
    drawFrame();
    expect(hub.view.getState()).toMatchObject({ sheetKept: false, sheetTop: SHEET_TOP_ZOOM / 2 });
    zoomTo(0.025);
    expect(hub.view.getState()).toMatchObject({ sheetKept: true, sheetTop: SHEET_TOP_ZOOM / 4 });
  });
});
