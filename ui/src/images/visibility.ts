/*
 * One intersection observer for every capture image view: hundreds of cards share it instead of
 * each keeping its own. The margin lets images start loading just before they scroll in.
 */
export const NEAR_VIEW_MARGIN = 80;
const MARGIN = `${NEAR_VIEW_MARGIN}px`;

type Listener = (visible: boolean) => void;

const listeners = new Map<Element, Listener>();
let observer: IntersectionObserver | null = null;

function shared(): IntersectionObserver {
  observer ??= new IntersectionObserver(
    (entries) => {
      for (const entry of entries) listeners.get(entry.target)?.(entry.isIntersecting);
    },
    { rootMargin: MARGIN },
  );
  return observer;
}

export function watchVisibility(element: Element, listener: Listener): () => void {
  listeners.set(element, listener);
  shared().observe(element);
  return () => {
    listeners.delete(element);
    observer?.unobserve(element);
  };
}
