/**
 * Runs `callback` once the frame now being prepared has been laid out, so that reading the
 * layout costs nothing: read at once, in the middle of a render that changed the page, it would
 * lay out the whole page then and there. Answers a function that cancels it.
 */
export function afterLayout(callback: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(callback);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}
