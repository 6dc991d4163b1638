import { CircleAlert, RotateCw, X } from 'lucide-react';
import { useWorkspace, workspaceStore } from '../workspace';

export function ErrorBanner() {
  const error = useWorkspace((state) => state.error);
  if (error === null) return null;
  const { refresh, update } = workspaceStore.getState();
  return (
    <div className="error-banner" role="alert">
      <CircleAlert className="error-banner-icon" aria-hidden />
      <p className="error-banner-message">{error}</p>
      <button type="button" className="button" onClick={() => void refresh()}>
        <RotateCw aria-hidden />
        Retry
      </button>
      <button
        type="button"
        className="button button-ghost button-icon"
        aria-label="Dismiss Error"
        title="Dismiss"
        onClick={() => update({ error: null })}
      >
        <X aria-hidden />
      </button>
    </div>
  );
}
