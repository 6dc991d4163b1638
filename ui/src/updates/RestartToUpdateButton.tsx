import { updateStore, useUpdateSnapshot } from './desktop-updates';
import { restartLabel } from './update-store';
import './updates.css';

/** The top bar's button for a ready update; the version part hides in a narrow workspace bar. */
export function RestartToUpdateButton() {
  const snapshot = useUpdateSnapshot();
  const label = restartLabel(snapshot);
  if (!label) return null;
  return (
    <button
      type="button"
      className="button restart-update"
      title={label}
      onClick={() => void updateStore.restart()}
    >
      Restart to Update
      <span className="update-version"> · {snapshot.readyVersion}</span>
    </button>
  );
}
