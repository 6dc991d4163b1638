export interface FitRegionDetail {
  projectId: string;
  group: string;
}

// The canvas's code loads on first use, so a region may be opened before any canvas listens:
// that request waits for the project's canvas to appear.
let waiting: FitRegionDetail | null = null;

/** Asks the canvas to fit one region of the project into view. */
export function sendFitRegion(detail: FitRegionDetail): void {
  const event = new CustomEvent<FitRegionDetail>('orvel:fit-region', { detail, cancelable: true });
  // The project's canvas takes the request by cancelling the event.
  waiting = window.dispatchEvent(event) ? detail : null;
}

/** The fit asked of this project's canvas before it listened, handed over once. */
export function takeWaitingFit(projectId: string): FitRegionDetail | null {
  const taken = waiting?.projectId === projectId ? waiting : null;
  if (taken) waiting = null;
  return taken;
}
