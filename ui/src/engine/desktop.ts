/** The bridge that the desktop shell injects into its web view; absent in a plain browser. */
export interface DesktopBridge {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
}

declare global {
  interface Window {
    __QUENDRY_DESKTOP__?: DesktopBridge;
  }
}

export function desktopBridge(): DesktopBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__QUENDRY_DESKTOP__;
}
