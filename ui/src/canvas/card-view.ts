import type { ViewportStore } from '@xyflow/react';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { NEAR_VIEW_MARGIN } from '../images/visibility';
import { createSettle, displayFrames } from '../lib/settle';
import { createThrottle } from '../lib/throttle';
import { CARD_HEIGHT, CARD_WIDTH } from './layout';
import { VIEW_SETTLE_MS } from './motion';
import { sheetLevel } from './sheet-level';
import { bandOf, nearView, thumbnailWidth, type Band } from './zoom';

export interface CardView {
  band: Band;
  thumbnail: number;
  /** Cards whose wave lies below this are drawn by the card sheet, not by themselves. */
  sheetWaves: number;
  /**
   * Whether the sheet keeps its tiles: from the moment it is shown until the view has settled
   * where it is not, when its tiles, pictures and surfaces are let go.
   */
  sheetKept: boolean;
  /**
   * The zoom the kept sheet is drawn for: the level of the zoom it was kept at, and a nearer one
   * once the view settles nearer in the farthest band.
   */
  sheetTop: number;
  /** Whether the kept sheet has pictured its tiles, which cards wait for to pass to it. */
  sheetPictured: boolean;
}

/**
 * Cards pass between the card sheet and their own drawing in this many waves, one a display
 * frame. Switching every card in view at once (each mounting or dropping its image) took one
 * frame of 80 ms at a thousand cards; the sheet lies above the cards and draws them the same
 * way, so while the waves pass the map looks unchanged.
 */
export const SHEET_WAVES = 6;

/** A card's wave, spread evenly over the cards by a hash of its id. */
export function sheetWave(id: string): number {
  let hash = 0;
  for (let index = 0; index < id.length; index += 1) {
    hash = (Math.imul(hash, 31) + id.charCodeAt(index)) | 0;
  }
  return (hash >>> 0) % SHEET_WAVES;
}

/** How many waves the sheet should draw in this band. */
function sheetTarget(band: Band): number {
  return band === 'Orvel' ? SHEET_WAVES : 0;
}

/**
 * The sheet is shown in the farthest band and, past it, until the last cards draw themselves.
 */
export function sheetShown(view: CardView): boolean {
  return view.band === 'Orvel' || view.sheetWaves > 0;
}

export interface NearWatcher {
  /** The answer last reported to the card. */
  readonly near: boolean;
  stop(): void;
}

/**
 * While the view moves, cards learn that they came near or went away at most this often. Each
 * report swaps images in and out of the map, which makes the browser rebuild the map's layers;
 * far out a pan crosses cards every frame, so reports batched a few frames apart keep panning
 * smooth at the price of a card's image arriving or leaving a few frames late.
 */
export const NEAR_REPORT_MS = 100;

/**
 * What every card derives from the viewport, worked out once per viewport change for all of
 * them: the zoom band and, once the view is still, the thumbnail width (both change rarely, so
 * cards hear of them rarely), the waves of cards that the far-out sheet draws, and whether each
 * card lies near the view (reported only to the cards whose answer flipped).
 * Hundreds of cards each subscribing to the viewport would cost more than the frame.
 */
export function createCardViewHub(
  viewport: StoreApi<ViewportStore>,
  pixelRatio: () => number,
  now: () => number = () => performance.now(),
  frames = displayFrames,
) {
  const thumbnailOf = (state: ViewportStore) => thumbnailWidth(state.transform[2], pixelRatio());
  const view = createStore<CardView>()(() => {
    const state = viewport.getState();
    const band = bandOf(state.transform[2]);
    const sheetWaves = sheetTarget(band);
    return {
      band,
      thumbnail: thumbnailOf(state),
      sheetWaves,
      sheetKept: sheetWaves > 0,
      sheetTop: sheetLevel(state.transform[2]),
      sheetPictured: false,
    };
  });
  const watchers = new Set<{ x: number; y: number; near: boolean; notify(): void }>();

  const isNear = (x: number, y: number, state = viewport.getState()) =>
    nearView(
      { x, y, width: CARD_WIDTH, height: CARD_HEIGHT },
      state.transform,
      state,
      NEAR_VIEW_MARGIN,
    );

  function report() {
    const state = viewport.getState();
    for (const watcher of watchers) {
      const near = isNear(watcher.x, watcher.y, state);
      if (near === watcher.near) continue;
      watcher.near = near;
      watcher.notify();
    }
  }
  const reports = createThrottle(report, NEAR_REPORT_MS, now);

  // A new thumbnail width reaches the cards once the view is still. Swapping the images of every
  // card in view draws them all again, far out the whole layer around the view; done during a
  // move, that would stall one of its frames. Until then the cached width draws the card, only
  // less sharp.
  const thumbnails = createSettle(
    () => {
      const thumbnail = thumbnailOf(viewport.getState());
      if (thumbnail !== view.getState().thumbnail) view.setState({ thumbnail });
    },
    VIEW_SETTLE_MS,
    frames,
  );

  const release = createSettle(
    () => {
      if (!sheetShown(view.getState())) view.setState({ sheetKept: false });
    },
    VIEW_SETTLE_MS,
    frames,
  );
  /** Keeps the sheet while it is shown; once it is not, lets it go when the view settles. */
  function keepOrRelease() {
    if (!sheetShown(view.getState())) {
      release.moved();
      return;
    }
    release.cancel();
    if (!view.getState().sheetKept) {
      view.setState({ sheetKept: true, sheetTop: sheetLevel(viewport.getState().transform[2]) });
    }
  }

  /** The level the sheet should now be drawn for, when nearer than the one it is drawn for. */
  function nearerLevel(): number | null {
    const { band, sheetKept, sheetTop } = view.getState();
    const level = sheetLevel(viewport.getState().transform[2]);
    return sheetKept && band === 'Orvel' && level > sheetTop ? level : null;
  }
  // Drawn again once the view is still, as thumbnails are: during a move it would stall frames.
  const sharpen = createSettle(
    () => {
      const sheetTop = nearerLevel();
      if (sheetTop !== null) view.setState({ sheetTop });
    },
    VIEW_SETTLE_MS,
    frames,
  );

  /** The next wave: towards the sheet only once it has pictured its tiles. */
  function waveStep(): number {
    const { band, sheetWaves, sheetPictured } = view.getState();
    const step = Math.sign(sheetTarget(band) - sheetWaves);
    return step > 0 && !sheetPictured ? 0 : step;
  }
  let waveFrame: number | undefined;
  function nextWave() {
    waveFrame = undefined;
    const step = waveStep();
    if (step === 0) return;
    view.setState({ sheetWaves: view.getState().sheetWaves + step });
    keepOrRelease();
    waveFrame = frames.request(nextWave);
  }
  function moveWaves() {
    if (waveFrame === undefined && waveStep() !== 0) waveFrame = frames.request(nextWave);
  }
  function cancelWaves() {
    if (waveFrame !== undefined) frames.cancel(waveFrame);
    waveFrame = undefined;
  }

  function update(state: ViewportStore) {
    const band = bandOf(state.transform[2]);
    if (band !== view.getState().band) {
      // Nearer than the next band, the sheet would show enlarged and the cards need their
      // lines, so the cards take over at once; with no card drawn yet, such as before the
      // first fit, there is nothing to spread over waves either.
      if (band === 'Screens' || band === 'Detail' || watchers.size === 0) {
        cancelWaves();
        view.setState({ band, sheetWaves: sheetTarget(band) });
      } else {
        view.setState({ band });
        moveWaves();
      }
    }
    keepOrRelease();
    if (nearerLevel() !== null) sharpen.moved();
    else sharpen.cancel();
    if (thumbnailOf(state) !== view.getState().thumbnail) thumbnails.moved();
    else thumbnails.cancel();
    reports.request();
  }

  return {
    view,
    /** Whether a card at this place lies within 80 pixels of the view right now. */
    isNear: (x: number, y: number) => isNear(x, y),
    /** Calls `notify` whenever the reported answer for a card at this place flips. */
    watch(x: number, y: number, notify: () => void): NearWatcher {
      const watcher = { x, y, near: isNear(x, y), notify };
      watchers.add(watcher);
      return {
        get near() {
          return watcher.near;
        },
        stop: () => watchers.delete(watcher),
      };
    },
    /** Tells whether the kept sheet has pictured its tiles, which cards wait for to pass to it. */
    sheetPictured(ready: boolean) {
      if (view.getState().sheetPictured !== ready) view.setState({ sheetPictured: ready });
      moveWaves();
    },
    /** Follows the viewport until the returned function is called. */
    start() {
      const unsubscribe = viewport.subscribe(update);
      // Waves stopped halfway, by a stop before this start, go on.
      moveWaves();
      return () => {
        unsubscribe();
        reports.cancel();
        thumbnails.cancel();
        release.cancel();
        sharpen.cancel();
        cancelWaves();
      };
    },
  };
}

export type CardViewHub = ReturnType<typeof createCardViewHub>;
