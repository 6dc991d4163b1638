import type { ReactNode } from 'react';

/** A centred heading with an optional action, for empty and waiting states. */
export function StatusMessage({
  icon,
  heading,
  children,
}: {
  icon: ReactNode;
  heading: string;
  children?: ReactNode;
}) {
  return (
    <div className="status-message">
      <div className="status-message-icon">{icon}</div>
      <h2 className="status-message-heading">{heading}</h2>
      {children && <div className="status-message-actions">{children}</div>}
    </div>
  );
}
