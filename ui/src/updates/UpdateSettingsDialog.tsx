import { DialogFrame } from '../components/dialog';
import type { DialogProps } from '../slots';
import { inDesktopShell, updateStore, useUpdateSnapshot } from './desktop-updates';
import { canCheck, restartLabel } from './update-store';
import './updates.css';

/** "Settings": the running version, the update check and, once an update is ready, its restart. */
export function UpdateSettingsDialog({ onClose }: DialogProps) {
  const snapshot = useUpdateSnapshot();
  const label = restartLabel(snapshot);
  return (
    <DialogFrame title="Settings" onClose={onClose}>
      <div className="update-settings">
        <div className="update-settings-version">
          <span>Quendry</span>
          <span className="update-settings-number">{snapshot.currentVersion}</span>
        </div>
        <div className="update-settings-actions">
          <button
            type="button"
            className="button"
            disabled={!canCheck(snapshot, inDesktopShell)}
            onClick={() => void updateStore.check()}
          >
            Check for Updates
          </button>
          {label && (
            <button
              type="button"
              className="button button-primary"
              onClick={() => void updateStore.restart()}
            >
              {label}
            </button>
          )}
        </div>
      </div>
    </DialogFrame>
  );
}
