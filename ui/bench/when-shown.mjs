// Waiting inside a measured interaction: a mutation observer in the page rather than the test
// driver's polling, which would add script of its own to the figure.

/**
 * Resolves once `selector` matches at least `count` elements of the page and then `thenFrames`
 * display frames have passed.
 */
export function whenShown(page, selector, count = 1, { thenFrames = 0 } = {}) {
  return page.evaluate(
    ([wanted, least, frames]) =>
      new Promise((resolve) => {
        const finish = (left = frames) =>
          left === 0 ? resolve() : requestAnimationFrame(() => finish(left - 1));
        const done = () => document.querySelectorAll(wanted).length >= least;
        if (done()) return finish();
        const observer = new MutationObserver(() => {
          if (!done()) return;
          observer.disconnect();
          finish();
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true });
      }),
    [selector, count, thenFrames],
  );
}
