export interface Throttle {
  /** Runs at once when the last run is at least the interval ago, else once when it has passed. */
  request(): void;
  /** Drops a run that is waiting. */
  cancel(): void;
}

/** Runs `run` at most once per `ms`, and never leaves a request without a run after it. */
export function createThrottle(
  run: () => void,
  ms: number,
  now: () => number = () => performance.now(),
): Throttle {
  let last = Number.NEGATIVE_INFINITY;
  let timer: ReturnType<typeof setTimeout> | undefined;

  function fire() {
    clearTimeout(timer);
    timer = undefined;
    last = now();
    run();
  }

  return {
    request() {
      const wait = last + ms - now();
      if (wait <= 0) fire();
      else timer ??= setTimeout(fire, wait);
    },
    cancel() {
      clearTimeout(timer);
      timer = undefined;
    },
  };
}

/**
 * Collects callbacks and runs them together, at most once per `ms`: a lone callback runs at
 * once, a stream of them in batches.
 */
export function createBatchedDelivery(
  ms: number,
  now?: () => number,
): (callback: () => void) => void {
  const queue: (() => void)[] = [];
  const throttle = createThrottle(
    () => {
      for (const callback of queue.splice(0)) callback();
    },
    ms,
    now,
  );
  return (callback) => {
    queue.push(callback);
    throttle.request();
  };
}

export interface Debounce {
  /** Puts the run off until `ms` after this call. */
  poke(): void;
  /** Drops a run that is waiting. */
  cancel(): void;
}

/** Runs `run` once `ms` have passed without a further `poke`. */
export function createDebounce(run: () => void, ms: number): Debounce {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return {
    poke() {
      clearTimeout(timer);
      timer = setTimeout(run, ms);
    },
    cancel() {
      clearTimeout(timer);
      timer = undefined;
    },
  };
}
