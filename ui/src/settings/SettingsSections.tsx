import type { ToolsState } from '../handoff/agent-rules';
import { commandAt, type CommandPath } from './command-edits';
import { CommandFields } from './CommandFields';
import { Field, ProjectFolder, Switch } from './fields';
import type { SettingsForm } from './settings-form';

/** What every section may change; the dialog turns each into a form transition. */
export interface SectionActions {
  field(field: string, value: unknown): void;
  list(list: 'sourceRoots' | 'sharedFiles', text: string): void;
  program(path: CommandPath, program: string, required: boolean): void;
  args(path: CommandPath, text: string): void;
  timeout(path: CommandPath, seconds: number): void;
  nativePreview(on: boolean): void;
  advanced(text: string): void;
}

interface SectionProps {
  form: SettingsForm;
  root: string;
  actions: SectionActions;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

function TextInput({
  label,
  field,
  form,
  actions,
  required = false,
}: {
  label: string;
  field: string;
  required?: boolean;
} & Omit<SectionProps, 'root'>) {
  return (
    <Field label={label} error={form.errors[field]}>
      {({ id, describedBy, invalid }) => (
        <input
          id={id}
          className="field"
          value={text(form.draft[field])}
          required={required}
          autoComplete="off"
          aria-invalid={invalid}
          aria-describedby={describedBy}
          onChange={(event) =>
            actions.field(
              field,
              event.target.value === '' && !required ? undefined : event.target.value,
            )
          }
        />
      )}
    </Field>
  );
}

function ListArea({
  label,
  list,
  form,
  actions,
}: {
  label: string;
  list: 'sourceRoots' | 'sharedFiles';
} & Omit<SectionProps, 'root'>) {
  return (
    <Field label={label} error={form.errors[list]}>
      {({ id, describedBy, invalid }) => (
        <textarea
          id={id}
          className="field field-mono"
          rows={3}
          value={form.listTexts[list]}
          spellCheck={false}
          aria-invalid={invalid}
          aria-describedby={describedBy}
          onChange={(event) => actions.list(list, event.target.value)}
        />
      )}
    </Field>
  );
}

export function GeneralSection({ form, root, actions }: SectionProps) {
  return (
    <>
      <ProjectFolder root={root} />
      <TextInput label="Project Name" field="name" required form={form} actions={actions} />
      <div className="settings-pair">
        <TextInput label="Locale" field="locale" required form={form} actions={actions} />
        <TextInput label="Device Name" field="deviceName" form={form} actions={actions} />
      </div>
      <Field label="Device" error={form.errors.device}>
        {({ id }) => (
          <input
            id={id}
            className="field field-mono"
            value={text(form.draft.device)}
            autoComplete="off"
            onChange={(event) => actions.field('device', event.target.value)}
          />
        )}
      </Field>
      <ListArea label="Source Roots" list="sourceRoots" form={form} actions={actions} />
      <ListArea label="Shared Files" list="sharedFiles" form={form} actions={actions} />
    </>
  );
}

function Command({
  label,
  path,
  required,
  form,
  actions,
}: {
  label: string;
  path: CommandPath;
  required: boolean;
} & Omit<SectionProps, 'root'>) {
  return (
    <CommandFields
      label={label}
      path={path}
      command={commandAt(form.draft, path)}
      errors={form.errors}
      required={required}
      invalidArgs={form.invalidArgs[path]}
      onProgram={(program) => actions.program(path, program, required)}
      onArgs={(typed) => actions.args(path, typed)}
      onTimeout={(seconds) => actions.timeout(path, seconds)}
    />
  );
}

const TARGETS = [
  { value: 'ios-on-mac', label: 'iOS on Mac' },
  { value: 'macos', label: 'macOS' },
];
const REFRESH_MODES = [
  { value: 'all', label: 'When Any Source Changes' },
  { value: 'dependencies', label: 'When Dependencies Change' },
];

export function BuildSection({ form, root, actions }: SectionProps) {
  const native = form.draft.nativePreview as Record<string, unknown> | undefined;
  return (
    <>
      <ProjectFolder root={root} />
      <Switch label="Native Preview" checked={Boolean(native)} onChange={actions.nativePreview} />
      {native ? (
        <>
          <Command
            label="Build Command"
            path="nativePreview.build"
            required
            form={form}
            actions={actions}
          />
          <Field label="Target">
            {({ id }) => (
              <select
                id={id}
                className="field"
                value={text(native.target)}
                onChange={(event) =>
                  actions.field('nativePreview', { ...native, target: event.target.value })
                }
              >
                {TARGETS.map((target) => (
                  <option key={target.value} value={target.value}>
                    {target.label}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <Switch
            label="Reload Canvas After Build"
            checked={native.autoReload !== false}
            onChange={(on) => actions.field('nativePreview', { ...native, autoReload: on })}
          />
        </>
      ) : (
        <Command
          label="Build Command"
          path="build"
          required={false}
          form={form}
          actions={actions}
        />
      )}
      <Field label="Refresh">
        {({ id }) => (
          <select
            id={id}
            className="field"
            value={text(form.draft.refreshMode) || 'all'}
            onChange={(event) => actions.field('refreshMode', event.target.value)}
          >
            {REFRESH_MODES.map((mode) => (
              <option key={mode.value} value={mode.value}>
                {mode.label}
              </option>
            ))}
          </select>
        )}
      </Field>
    </>
  );
}

export function CaptureSection({ form, root, actions }: SectionProps) {
  return (
    <>
      <ProjectFolder root={root} />
      <Command
        label="Capture Command"
        path="capture"
        required={false}
        form={form}
        actions={actions}
      />
      <Command
        label="Cleanup Command"
        path="cleanup"
        required={false}
        form={form}
        actions={actions}
      />
      <Switch
        label="Capture on Change"
        checked={form.draft.autoCapture === true}
        onChange={(on) => actions.field('autoCapture', on)}
      />
    </>
  );
}

const availability = (tools: ToolsState, name: string) =>
  tools.status === 'known' && tools.available.has(name) ? 'Available' : 'Unavailable';

export function AgentsSection({ root, tools }: { root: string; tools: ToolsState }) {
  const rows = [
    ['Codex', availability(tools, 'codex')],
    ['Claude', availability(tools, 'claude')],
    ['Task Brief', 'Available'],
  ];
  return (
    <>
      <ProjectFolder root={root} />
      <h3 className="settings-heading">Local Agents</h3>
      <ul className="settings-agents">
        {rows.map(([name, state]) => (
          <li key={name} className="settings-agent">
            <span>{name}</span>
            <span
              className="settings-agent-state"
              data-available={state === 'Available' || undefined}
            >
              {state}
            </span>
          </li>
        ))}
      </ul>
    </>
  );
}

export function AdvancedSection({
  form,
  actions,
  readOnly,
}: Omit<SectionProps, 'root'> & { readOnly: boolean }) {
  return (
    <Field label="Screen Map Configuration">
      {({ id }) => (
        <textarea
          id={id}
          className="field field-mono settings-advanced"
          rows={20}
          spellCheck={false}
          readOnly={readOnly}
          value={form.advancedText}
          onChange={(event) => actions.advanced(event.target.value)}
        />
      )}
    </Field>
  );
}
