import { StatusDot } from '../../components/StatusDot';
import { clockTime, phaseLabel, type NativePreview, type Project } from '../../workspace';

interface BuildStatusProps {
  project: Project;
  nativePreview: NativePreview | null;
  pressed: boolean;
  onToggle(): void;
}

/** The native build's state in the workspace bar; it opens the activity panel. */
export function BuildStatus({ project, nativePreview, pressed, onToggle }: BuildStatusProps) {
  const phase = nativePreview?.phase ?? 'closed';
  const built = nativePreview?.builtAt ? clockTime(nativePreview.builtAt) : null;
  return (
    <button
      type="button"
      className="button button-ghost build-status"
      aria-pressed={pressed}
      onClick={onToggle}
    >
      <StatusDot status={phase} />
      <span>{project.imported ? 'Snapshot' : phaseLabel(phase)}</span>
      {built && <span className="build-status-time">Built {built}</span>}
    </button>
  );
}
