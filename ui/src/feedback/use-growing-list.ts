import { useEffect, useRef, useState, type RefObject } from 'react';

/** Items drawn at first, and added each time the end of the list comes near. */
const STEP = 30;

/**
 * How many items of a long list to draw: a first batch, growing as the end scrolls within
 * reach, so that opening a list of thousands costs what its first screenfuls cost.
 */
export function useGrowingList(total: number, scroller: RefObject<HTMLElement | null>) {
  const [shown, setShown] = useState(STEP);
  const end = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const element = end.current;
    if (!element || shown >= total) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setShown((count) => count + STEP);
      },
      { root: scroller.current, rootMargin: '0px 0px 600px 0px' },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [shown, total, scroller]);
  return { count: Math.min(shown, total), end };
}
