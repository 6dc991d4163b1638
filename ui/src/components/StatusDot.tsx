import './status-dot.css';

/** The 7-pixel status disc; its colour follows the status (live, busy, failed, idle). */
export function StatusDot({ status, selected = false }: { status: string; selected?: boolean }) {
  return (
    <span
      className="status-dot"
      data-status={status}
      data-selected={selected || undefined}
      aria-hidden
    />
  );
}
