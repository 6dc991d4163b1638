// The in-page part of the canvas benchmark: one wheel event per animation frame over the
// canvas pane, panning and zooming through every zoom band, while frames and long tasks are
// recorded. Runs inside the page through page.evaluate; it must stay self-contained.

export async function panAndZoomThroughBands() {
  const pane = document.querySelector('.react-flow__pane');
  const viewport = document.querySelector('.react-flow__viewport');
  const box = pane.getBoundingClientRect();
  const centre = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
  // Read from the inline style, so that checking the zoom forces no style recalculation.
  const zoom = () => Number(/scale\(([\d.e-]+)\)/.exec(viewport.style.transform)[1]);
  const wheel = (deltaX, deltaY, ctrlKey) =>
    pane.dispatchEvent(
      new WheelEvent('wheel', {
        ...centre,
        deltaX,
        deltaY,
        ctrlKey,
        bubbles: true,
        cancelable: true,
      }),
    );
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

  const longTasks = [];
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longTasks.push(entry.duration);
  });
  observer.observe({ type: 'longtask' });

  const frames = [];
  let last = await frame();
  // The next frame is asked for before the input is sent, as a browser dispatches input ahead
  // of the frame's animation callbacks: the page's own callbacks then run after the input.
  const step = async (action) => {
    const next = frame();
    action();
    const now = await next;
    frames.push(now - last);
    last = now;
  };
  // A Control-scroll of 10 changes the zoom by 2^(±0.2) per frame.
  const zoomUntil = async (done, direction) => {
    for (let i = 0; i < 400 && !done(zoom()); i += 1)
      await step(() => wheel(0, 10 * direction, true));
  };
  const pan = async () => {
    for (let i = 0; i < 90; i += 1) {
      const leg = Math.floor(i / 30);
      await step(() => wheel(leg === 1 ? -40 : 40, leg === 2 ? -20 : 20, false));
    }
  };

  await zoomUntil((z) => z <= 0.05, 1);
  const bands = [];
  for (const target of [0.05, 0.18, 0.42, 1]) {
    await zoomUntil((z) => z >= target * 0.98, -1);
    bands.push(zoom());
    await pan();
  }
  await zoomUntil((z) => z <= 0.05, 1);

  observer.disconnect();
  return { frames, longTasks, bands };
}
