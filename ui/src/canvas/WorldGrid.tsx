import { useReactFlowStoreApi } from '@xyflow/react';
import { useEffect, useRef, type RefObject } from 'react';
import { drawGrid } from './grid';
import { setCanvasVariables } from './canvas-variables';

const MAX_PIXEL_RATIO = 2;

/**
 * The dotted world grid: one drawing surface behind the map, redrawn at most once a frame when
 * the viewport moves or the theme changes. Each redraw also sets the canvas variables that
 * cards and region titles read to keep their labels at a constant size on screen.
 */
export function WorldGrid({ root }: { root: RefObject<HTMLDivElement | null> }) {
  const surface = useRef<HTMLCanvasElement>(null);
  const { viewportStore } = useReactFlowStoreApi();

  useEffect(() => {
    const canvas = surface.current;
    const host = root.current;
    const context = canvas?.getContext('2d');
    if (!canvas || !host || !context) return;
    let frame = 0;
    let shownZoom = Number.NaN;
    let colours: { dot: string; alpha: number } | null = null;

    const draw = () => {
      frame = 0;
      // Read the theme's colours before changing the variables, so the read stays cheap.
      if (!colours) {
        const style = getComputedStyle(host);
        colours = {
          dot: style.getPropertyValue('--dot').trim() || '#fff',
          alpha: Number.parseFloat(style.getPropertyValue('--dotA')) || 0.3,
        };
      }
      const {
        transform: [x, y, zoom],
        width,
        height,
      } = viewportStore.getState();
      const ratio = Math.min(MAX_PIXEL_RATIO, window.devicePixelRatio || 1);
      const pixelWidth = Math.round(width * ratio);
      const pixelHeight = Math.round(height * ratio);
      if (canvas.width !== pixelWidth) canvas.width = pixelWidth;
      if (canvas.height !== pixelHeight) canvas.height = pixelHeight;
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      drawGrid(context, { x, y, zoom, width, height }, colours.dot, colours.alpha);

      // Every card reads these, so they change only when the zoom does, not while panning.
      if (zoom !== shownZoom) {
        shownZoom = zoom;
        setCanvasVariables(host.style, zoom);
      }
    };
    const request = () => {
      frame ||= requestAnimationFrame(draw);
    };
    const onTheme = () => {
      colours = null;
      request();
    };

    request();
    const unsubscribe = viewportStore.subscribe(request);
    const themes = new MutationObserver(onTheme);
    themes.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => {
      cancelAnimationFrame(frame);
      unsubscribe();
      themes.disconnect();
    };
  }, [root, viewportStore]);

  return <canvas ref={surface} className="world-grid" aria-hidden />;
}
