// Waiting inside a measured interaction: a mutation observer in the page rather than the test
// driver's polling, which would add script of its own to the figure.

/** Resolves once `selector` matches at least `count` elements of the page. */
export function whenShown(page, selector, count = 1) {
  return page.evaluate(
    ([wanted, least]) =>
      new Promise((resolve) => {
        const done = () => document.querySelectorAll(wanted).length >= least;
        if (done()) return resolve();
        const observer = new MutationObserver(() => {
          if (!done()) return;
          observer.disconnect();
          resolve();
        });
        observer.observe(document.body, { subtree: true, childList: true, attributes: true });
      }),
    [selector, count],
  );
}
