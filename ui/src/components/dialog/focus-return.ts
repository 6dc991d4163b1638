/** Where focus goes when a dialog closes: back to where it was, if that is still there to see. */
export interface FocusTarget {
  isConnected: boolean;
  getClientRects(): { length: number };
}

export function focusReturnTarget<T extends FocusTarget>(
  opener: T | null,
  fallback: T | null,
): T | null {
  if (opener && opener.isConnected && opener.getClientRects().length > 0) return opener;
  return fallback;
}
