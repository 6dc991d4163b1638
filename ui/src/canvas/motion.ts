const ANIMATION_MS = 320;

/** Animated moves take 320 ms, or none when the system asks for reduced motion. */
export function animationMs(): number {
  return window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ? 0 : ANIMATION_MS;
}

/** How long the view must be still before work put off while it moves is done. */
export const VIEW_SETTLE_MS = 150;
