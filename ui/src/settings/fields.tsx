import { useId, type ReactNode } from 'react';

/** A labelled control with its message beside it; `children` gets the ids to wire up. */
export function Field({
  label,
  error,
  children,
}: {
  label: string;
  error?: string;
  children: (ids: {
    id: string;
    describedBy: string | undefined;
    invalid: true | undefined;
  }) => ReactNode;
}) {
  const id = useId();
  const errorId = `${id}-error`;
  return (
    <div className="settings-field">
      <label className="field-label" htmlFor={id}>
        {label}
      </label>
      {children({
        id,
        describedBy: error ? errorId : undefined,
        invalid: error ? true : undefined,
      })}
      {error && (
        <p id={errorId} className="field-error">
          {error}
        </p>
      )}
    </div>
  );
}

export function Switch({
  label,
  checked,
  onChange,
}: {
  label: string;
  checked: boolean;
  onChange(checked: boolean): void;
}) {
  return (
    <label className="settings-switch">
      <input
        type="checkbox"
        role="switch"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span className="settings-switch-track" aria-hidden />
      <span>{label}</span>
    </label>
  );
}

export function ProjectFolder({ root }: { root: string }) {
  return (
    <Field label="Project Folder">
      {({ id }) => (
        <input
          id={id}
          className="field field-mono"
          value={root}
          placeholder="Imported Snapshot"
          readOnly
          tabIndex={-1}
        />
      )}
    </Field>
  );
}
