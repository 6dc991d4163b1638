import { argsText, timeoutFromInput, type CommandDraft } from './command-edits';
import { Field } from './fields';
import { INVALID_ARGS } from './settings-form';

export interface CommandFieldsProps {
  label: string;
  /** Where the record stands in the configuration, e.g. "build" or "nativePreview.build". */
  path: string;
  command: CommandDraft | undefined;
  errors: Record<string, string>;
  required: boolean;
  /** The arguments as typed when they are not an array of texts. */
  invalidArgs: string | undefined;
  onProgram(program: string): void;
  onArgs(text: string): void;
  onTimeout(seconds: number): void;
}

/** A command's program, and while it exists its arguments and time-out. */
export function CommandFields({
  label,
  path,
  command,
  errors,
  required,
  invalidArgs,
  onProgram,
  onArgs,
  onTimeout,
}: CommandFieldsProps) {
  const timeout = command?.timeoutSeconds;
  return (
    <div className="settings-command" role="group" aria-label={label}>
      <Field label={label} error={errors[`${path}.program`]}>
        {({ id, describedBy, invalid }) => (
          <input
            id={id}
            className="field field-mono"
            value={command?.program ?? ''}
            required={required}
            spellCheck={false}
            autoComplete="off"
            aria-invalid={invalid}
            aria-describedby={describedBy}
            onChange={(event) => onProgram(event.target.value)}
          />
        )}
      </Field>
      {command && (
        <div className="settings-command-row">
          <Field label="Arguments" error={invalidArgs === undefined ? undefined : INVALID_ARGS}>
            {({ id, describedBy, invalid }) => (
              <input
                id={id}
                className="field field-mono"
                value={invalidArgs ?? argsText(command)}
                spellCheck={false}
                autoComplete="off"
                aria-invalid={invalid}
                aria-describedby={describedBy}
                onChange={(event) => onArgs(event.target.value)}
              />
            )}
          </Field>
          <Field label="Timeout (Seconds)" error={errors[`${path}.timeoutSeconds`]}>
            {({ id, describedBy, invalid }) => (
              <input
                id={id}
                className="field settings-timeout"
                type="number"
                min={1}
                max={7200}
                step={1}
                required
                value={typeof timeout === 'number' && !Number.isNaN(timeout) ? timeout : ''}
                aria-invalid={invalid}
                aria-describedby={describedBy}
                onChange={(event) => onTimeout(timeoutFromInput(event.target.value))}
              />
            )}
          </Field>
        </div>
      )}
    </div>
  );
}
