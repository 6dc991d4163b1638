/*
 * Region title sizes, fitted by measuring the title at trial sizes. A hull that comes into view
 * during a move takes its size from here: measured there, the first trial would lay out the whole
 * map in the middle of the move's frame. The titles of every region are fitted beforehand, in
 * idle time, on a probe of their own.
 */
import { fitTitleSize } from './title-fit';

/** Titles stand 80 units in from either side of the hull. */
export const TITLE_INSET = 160;

/*
 * Fitted sizes by title width and text; sizes measured before the titles' font had loaded are
 * forgotten once it has.
 */
const fittedSizes = new Map<string, number>();
let fontLoad: Promise<void> | null = null;

/**
 * Resolves once the font of this title has loaded. The page's fonts being ready is not enough:
 * a face loads only once some text asks for it, which may be this title.
 */
export function titleFontLoaded(title: HTMLElement): Promise<void> {
  if (!document.fonts) return Promise.resolve();
  fontLoad ??= (() => {
    const style = getComputedStyle(title);
    const font = `${style.fontStyle} ${style.fontWeight} 16px ${style.fontFamily}`;
    return document.fonts.load(font).then(
      () => fittedSizes.clear(),
      () => {},
    );
  })();
  return fontLoad;
}

const keyOf = (name: string, width: number) => `${width}\n${name}`;

function measure(title: HTMLElement, name: string, width: number): number {
  const key = keyOf(name, width);
  let size = fittedSizes.get(key);
  if (size === undefined) {
    size = fitTitleSize((probe) => {
      title.style.fontSize = `${probe}px`;
      return title.offsetHeight;
    });
    title.style.fontSize = '';
    fittedSizes.set(key, size);
  }
  return size;
}

/** Gives the title element its fitted size for this text and width. */
export function fitTitle(title: HTMLElement, name: string, width: number): void {
  title.style.setProperty('--fit', `${measure(title, name, width)}px`);
}

export interface TitleToFit {
  name: string;
  width: number;
}

const idle = (work: (deadline: { timeRemaining(): number }) => void) =>
  typeof requestIdleCallback === 'function'
    ? requestIdleCallback(work)
    : window.setTimeout(() => work({ timeRemaining: () => 8 }), 50);
const cancelIdle = (handle: number) =>
  typeof cancelIdleCallback === 'function'
    ? cancelIdleCallback(handle)
    : window.clearTimeout(handle);

/**
 * Fits the titles not fitted yet, a few at a time while the page is idle, on a hidden probe
 * appended to `host`, whose styles it shares with the hulls. Answers a function that stops.
 */
export function prefitTitles(host: HTMLElement, titles: readonly TitleToFit[]): () => void {
  const frame = document.createElement('div');
  frame.className = 'region-title-probe';
  frame.setAttribute('aria-hidden', 'true');
  const probe = document.createElement('div');
  probe.className = 'region-title';
  frame.append(probe);
  let handle: number | undefined;
  let stopped = false;
  let next = 0;

  const work = (deadline: { timeRemaining(): number }) => {
    handle = undefined;
    if (stopped) return;
    while (next < titles.length && deadline.timeRemaining() > 1) {
      const { name, width } = titles[next];
      next += 1;
      if (fittedSizes.has(keyOf(name, width))) continue;
      frame.style.width = `${width}px`;
      probe.textContent = name;
      measure(probe, name, width);
    }
    if (next < titles.length) handle = idle(work);
    else frame.remove();
  };
  host.append(frame);
  void titleFontLoaded(probe).then(() => {
    if (!stopped) handle = idle(work);
  });
  return () => {
    stopped = true;
    if (handle !== undefined) cancelIdle(handle);
    frame.remove();
  };
}
