import { useLayoutEffect, useState, type RefObject } from 'react';
import { containedBox, type Box } from './pin-geometry';

const sameBox = (a: Box | null, b: Box | null) =>
  a === b ||
  (a !== null &&
    b !== null &&
    a.left === b.left &&
    a.top === b.top &&
    a.width === b.width &&
    a.height === b.height);

/** Where the image is drawn within its element, measured on the page. */
export function drawnImageBox(image: HTMLImageElement): Box | null {
  if (image.naturalWidth === 0 || image.naturalHeight === 0) return null;
  const rect = image.getBoundingClientRect();
  return containedBox(
    { left: rect.left, top: rect.top, width: rect.width, height: rect.height },
    { width: image.naturalWidth, height: image.naturalHeight },
  );
}

/**
 * The box in which the stage's capture image is drawn, relative to the stage: images are
 * contained, so the pins belong on the picture, not on the bars beside or above it. Null while
 * no image is shown.
 */
export function useDrawnImage(stage: RefObject<HTMLElement | null>): Box | null {
  const [box, setBox] = useState<Box | null>(null);
  useLayoutEffect(() => {
    const element = stage.current;
    if (!element) return;
    const measure = () => {
      const image = element.querySelector('img');
      const drawn = image ? drawnImageBox(image) : null;
      // Absolute children are placed from inside the stage's border.
      const origin = element.getBoundingClientRect();
      const left = origin.left + element.clientLeft;
      const top = origin.top + element.clientTop;
      const next = drawn && { ...drawn, left: drawn.left - left, top: drawn.top - top };
      setBox((previous) => (sameBox(previous, next) ? previous : next));
    };
    // The first observation measures at once; the others follow resizes, swapped images and loads.
    const resizes = new ResizeObserver(measure);
    resizes.observe(element);
    const changes = new MutationObserver(measure);
    changes.observe(element, { childList: true, subtree: true, attributeFilter: ['src'] });
    element.addEventListener('load', measure, true);
    return () => {
      resizes.disconnect();
      changes.disconnect();
      element.removeEventListener('load', measure, true);
    };
  }, [stage]);
  return box;
}
