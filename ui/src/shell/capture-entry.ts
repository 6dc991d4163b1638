export type CaptureAction = 'none' | 'open-live-canvas' | 'capture' | 'set-up';

export interface CaptureEntry {
  label: string;
  action: CaptureAction;
  disabled: boolean;
}

export interface CaptureEntryInput {
  nativeBuilding: boolean;
  opening: boolean;
  hasNativePreview: boolean;
  hasActiveJobs: boolean;
  hasCapture: boolean;
}

/** The workspace menu's capture entry for a project that is not imported: first match wins. */
export function captureEntry(input: CaptureEntryInput): CaptureEntry {
  const disabled = input.nativeBuilding || input.opening || input.hasActiveJobs;
  if (input.nativeBuilding || input.opening)
    return { label: 'Building…', action: 'none', disabled };
  if (input.hasNativePreview)
    return { label: 'Open Live Canvas', action: 'open-live-canvas', disabled };
  if (input.hasActiveJobs) return { label: 'Capturing…', action: 'none', disabled };
  if (input.hasCapture) return { label: 'Capture Screens', action: 'capture', disabled };
  return { label: 'Set Up Capture', action: 'set-up', disabled };
}
