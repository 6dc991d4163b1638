// The in-page part of the canvas benchmark that times an opening: from the workspace snapshot's
// arrival to the first frame that shows the map's cards, and to the first frame in which every
// card in view is drawn with its image. Far out the cards are drawn on the sheet's tiles, each
// showing a picture of its surface marked with how many of its cards had their thumbnail drawn.
// Installed before the page loads (addInitScript); it must stay self-contained.

export function recordOpening() {
  const opening = { shown: null, drawn: null };
  window.__opening = opening;
  const inView = (element) => {
    const box = element.getBoundingClientRect();
    return box.right > 0 && box.bottom > 0 && box.left < innerWidth && box.top < innerHeight;
  };
  // Whether the map's cards in view are on screen, and whether each has its image.
  window.__mapDrawn = () => {
    const cards = document.querySelector('.react-flow__node-screen') !== null;
    const tiles = [...document.querySelectorAll('img.card-sheet-tile')].filter(
      (tile) => !tile.hidden && inView(tile),
    );
    // A tile whose picture is being replaced still shows the former one, but is not complete.
    const shown = tiles.every((tile) => tile.naturalWidth > 0);
    const drawn =
      shown &&
      tiles.every((tile) => tile.complete && tile.dataset.thumbnails === tile.dataset.shapes) &&
      ![...document.querySelectorAll('.react-flow__node-screen .capture-image-loading')].some(
        inView,
      );
    return { cards, shown, drawn };
  };
  const check = () => {
    const { cards, shown, drawn } = window.__mapDrawn();
    if (!cards) return requestAnimationFrame(check);
    if (shown && opening.shown === null) opening.shown = performance.now();
    if (drawn) {
      opening.drawn = performance.now();
      return;
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}

/** The opening's two times in milliseconds after the snapshot arrived, once both are known. */
export function openingTimes() {
  const { shown, drawn } = window.__opening;
  if (drawn === null) return null;
  const snapshot = performance
    .getEntriesByType('resource')
    .find((entry) => entry.name.includes('/api/workspace'));
  return { shownMs: shown - snapshot.responseEnd, drawnMs: drawn - snapshot.responseEnd };
}

/** The plain page's counterpart: from its script's arrival to the first frame with nodes shown. */
export function recordPlainOpening() {
  window.__opening = { shown: null };
  const check = () => {
    const node = document.querySelector('.react-flow__node');
    if (node && node.style.visibility !== 'hidden') {
      const script = performance
        .getEntriesByType('resource')
        .find((entry) => entry.initiatorType === 'script');
      window.__opening.shown = performance.now() - script.responseEnd;
      return;
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
}
