export interface FitRegionDetail {
  projectId: string;
  group: string;
}

/** Asks the canvas to fit one region of the project into view. */
export function sendFitRegion(detail: FitRegionDetail): void {
  window.dispatchEvent(new CustomEvent<FitRegionDetail>('orvel:fit-region', { detail }));
}
