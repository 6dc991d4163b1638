// How far a running capture is: images that have appeared in its output
// folder, against the screen states it was asked for.
import fsp from 'node:fs/promises';

const INTERVAL_MS = 1000;

/** The number of screen states of the asked screens: one image each. */
export function statesAsked(config, screenIds) {
  const asked = new Set(screenIds);
  return config.screens.filter((screen) => asked.has(screen.id)).reduce((sum, screen) => sum + screen.states.length, 0);
}

async function countImages(dir) {
  try {
    const names = await fsp.readdir(dir, { recursive: true });
    return names.filter((name) => name.toLowerCase().endsWith('.png')).length;
  } catch {
    return 0;
  }
}

/**
 * Counts the images in `dir` once a second and calls onChange({done, total})
 * when the count moves; answers stop(), after which it calls nothing.
 */
export function watchProgress(dir, total, onChange) {
  let last = 0;
  let stopped = false;
  let counting = false;
  const timer = setInterval(async () => {
    if (counting) return;
    counting = true;
    const done = Math.min(await countImages(dir), total);
    counting = false;
    if (stopped || done === last) return;
    last = done;
    onChange({ done, total });
  }, INTERVAL_MS);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}
