/*
 * The cards' smallest thumbnails for the surfaces that draw cards themselves (the minimap, and
 * the map far out), taken from sheets of the image cache and decoded once. A sheet that a
 * surface shows in view is held as views hold their images; the others are held in the
 * background, so that they load after the images the views show and count against the budget.
 * A surface asks for a card's picture when it draws and hears of the cards whose picture changed.
 */
import type { ImageCache, Lease } from '../images/image-cache';
import { imageCache } from '../images/shared-cache';
import { cellBox, type Sheet } from './thumbnail-sheets';
import type { Box } from './view-cover';

/** Where a card's thumbnail lies in a decoded picture. */
export interface Picture extends Box {
  source: CanvasImageSource;
}

type Listener = (ids: readonly string[]) => void;

interface Held {
  sheet: Sheet;
  lease: Lease | null;
  inView: boolean;
  image: HTMLImageElement | null;
}

export function createThumbnailHub(
  cache: Pick<ImageCache, 'retain' | 'retainInBackground'> = imageCache,
  createImage: () => HTMLImageElement = () => new Image(),
) {
  const held = new Map<string, Held>();
  /** Each capture's sheet and cell. */
  const cells = new Map<string, { held: Held; index: number }>();
  const captureOf = new Map<string, string>();
  const cardsOf = new Map<string, string[]>();
  const listeners = new Set<Listener>();

  function tell(ids: string[]) {
    if (ids.length === 0) return;
    for (const listener of listeners) listener(ids);
  }
  const cardsIn = (sheet: Sheet) => sheet.captureIds.flatMap((id) => cardsOf.get(id) ?? []);

  function lose(entry: Held) {
    entry.lease = null;
    if (entry.image === null) return;
    entry.image = null;
    tell(cardsIn(entry.sheet));
  }

  /** Holds the sheet as `inView` asks, keeping a picture it already has. */
  function hold(entry: Held, inView: boolean) {
    const before = entry.lease;
    entry.inView = inView;
    const lease = inView
      ? cache.retain(entry.sheet.key)
      : cache.retainInBackground(entry.sheet.key, () => {
          if (entry.lease === lease) lose(entry);
        });
    entry.lease = lease;
    before?.release();
    if (before?.completion === lease.completion && entry.image) return;
    lease.completion.then(
      (url) => {
        if (entry.lease !== lease) return;
        const image = createImage();
        image.src = url;
        // Decoded before it is handed out, so that drawing never waits on a decode.
        image.decode().then(
          () => {
            if (entry.lease?.completion !== lease.completion) return;
            entry.image = image;
            tell(cardsIn(entry.sheet));
          },
          () => {},
        );
      },
      () => {
        if (entry.lease === lease) lose(entry);
      },
    );
  }

  return {
    /** The capture each card shows, by card id. */
    setCards(cards: ReadonlyMap<string, string>) {
      const changed: string[] = [];
      for (const [id, captureId] of captureOf) {
        if (cards.get(id) !== captureId) changed.push(id);
      }
      for (const [id, captureId] of cards) {
        if (!captureOf.has(id) && cells.get(captureId)?.held.image) changed.push(id);
      }
      captureOf.clear();
      cardsOf.clear();
      for (const [id, captureId] of cards) {
        captureOf.set(id, captureId);
        cardsOf.set(captureId, [...(cardsOf.get(captureId) ?? []), id]);
      }
      tell(changed);
    },
    /**
     * The sheets to hold, and the keys of those a surface shows in view. A sheet let go of by
     * the budget is asked for again only once it is in view.
     */
    setSheets(sheets: readonly Sheet[], inView: ReadonlySet<string>) {
      const keys = new Set(sheets.map((sheet) => sheet.key));
      for (const [key, entry] of held) {
        if (keys.has(key)) continue;
        held.delete(key);
        entry.lease?.release();
        entry.lease = null;
        for (const id of entry.sheet.captureIds) cells.delete(id);
        if (entry.image) tell(cardsIn(entry.sheet));
      }
      for (const sheet of sheets) {
        let entry = held.get(sheet.key);
        if (!entry) {
          entry = { sheet, lease: null, inView: false, image: null };
          held.set(sheet.key, entry);
          sheet.captureIds.forEach((id, index) => cells.set(id, { held: entry!, index }));
          hold(entry, inView.has(sheet.key));
        } else if (entry.inView !== inView.has(sheet.key) && (entry.lease || !entry.inView)) {
          hold(entry, !entry.inView);
        }
      }
    },
    /** The card's decoded thumbnail, if it has one. */
    picture(id: string): Picture | null {
      const captureId = captureOf.get(id);
      const cell = captureId === undefined ? undefined : cells.get(captureId);
      if (!cell?.held.image) return null;
      return { source: cell.held.image, ...cellBox(cell.index) };
    },
    subscribe(listener: Listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    /** Lets go of every sheet. */
    stop() {
      for (const entry of held.values()) entry.lease?.release();
      held.clear();
      cells.clear();
    },
  };
}

export type ThumbnailHub = ReturnType<typeof createThumbnailHub>;
