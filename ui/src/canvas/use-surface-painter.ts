import { useEffect, useRef, useState } from 'react';
import { createSurfacePainter, type SurfacePainter, type SurfaceStyle } from './surface-painter';
import type { SurfaceScene, SurfaceShape } from './surface-plan';
import type { ThumbnailHub } from './thumbnail-hub';

/**
 * Draws a scene on the surface that the returned callback is given as its reference, again
 * whenever the scene or the theme changes, and tells `onDrawn` after each drawing.
 */
export function useSurfacePainter<S extends SurfaceShape, C>(
  thumbnails: ThumbnailHub,
  style: SurfaceStyle<S, C>,
  scene: SurfaceScene<S>,
  onDrawn?: () => void,
) {
  // A state rather than a reference object: the surface may appear after the first render.
  const [surface, setSurface] = useState<HTMLCanvasElement | null>(null);
  const painter = useRef<SurfacePainter<S> | null>(null);
  const latest = useRef(scene);
  useEffect(() => {
    latest.current = scene;
    painter.current?.show(scene);
  }, [scene]);
  useEffect(() => {
    if (!surface) return;
    const next = createSurfacePainter(surface, thumbnails, style, onDrawn);
    painter.current = next;
    next.show(latest.current);
    const themes = new MutationObserver(next.themeChanged);
    themes.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => {
      themes.disconnect();
      next.stop();
      painter.current = null;
    };
  }, [surface, thumbnails, style, onDrawn]);
  return setSurface;
}
