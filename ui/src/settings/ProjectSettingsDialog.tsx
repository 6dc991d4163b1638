import { useRef, useState, type FormEvent } from 'react';
import { DialogFrame } from '../components/dialog';
import { useTools } from '../handoff/use-tools';
import { errorMessage } from '../lib/storage';
import type { DialogProps, ProjectViewProps } from '../slots';
import { workspaceStore } from '../workspace';
import {
  chooseSection,
  editAdvanced,
  editArgs,
  editField,
  editList,
  editProgram,
  editTimeout,
  failedSave,
  footMessages,
  keysBesideFields,
  openForm,
  planSave,
  savedForm,
  SECTIONS,
  toggleNativePreview,
  type SettingsForm,
} from './settings-form';
import { configRevisionOf, saveConfig } from './settings-requests';
import {
  AdvancedSection,
  AgentsSection,
  BuildSection,
  CaptureSection,
  GeneralSection,
  type SectionActions,
} from './SettingsSections';
import '../components/fields.css';
import './settings.css';

/** Edits the project's configuration section by section, or as JSON, and saves it. */
export function ProjectSettingsDialog({ project, onClose }: DialogProps & ProjectViewProps) {
  const [form, setForm] = useState<SettingsForm>(() => openForm(project.config));
  const [saving, setSaving] = useState(false);
  const revision = useRef(configRevisionOf(project));
  const formRef = useRef<HTMLFormElement>(null);
  const tools = useTools(project.id);
  const readOnly = project.imported;

  const change = (transition: (current: SettingsForm) => SettingsForm) => setForm(transition);
  const actions: SectionActions = {
    field: (field, value) => change((f) => editField(f, field, value)),
    list: (list, text) => change((f) => editList(f, list, text)),
    program: (path, program, required) => change((f) => editProgram(f, path, program, required)),
    args: (path, text) => change((f) => editArgs(f, path, text)),
    timeout: (path, seconds) => change((f) => editTimeout(f, path, seconds)),
    nativePreview: (on) => change((f) => toggleNativePreview(f, on)),
    advanced: (text) => change((f) => editAdvanced(f, text)),
  };

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving || readOnly) return;
    const plan = planSave(form, formRef.current?.checkValidity() ?? true);
    setForm(plan.form);
    if (!plan.send) return;
    setSaving(true);
    try {
      revision.current = await saveConfig(project.id, plan.config, revision.current);
      setForm((current) => savedForm(current, plan.config));
      await workspaceStore.getState().refresh();
    } catch (failure) {
      setForm((current) => failedSave(current, errorMessage(failure)));
    } finally {
      setSaving(false);
    }
  };

  const foot = footMessages(form.errors, keysBesideFields(form.section, form.draft));
  const sectionProps = { form, root: project.root, actions };

  return (
    <DialogFrame title="Project Settings" onClose={onClose} wide>
      <form ref={formRef} className="settings" noValidate onSubmit={(event) => void save(event)}>
        {readOnly && <p className="settings-notice">Imported Snapshot · Read Only</p>}
        <div className="settings-body">
          <nav className="settings-nav" aria-label="Settings Sections">
            {SECTIONS.map((section) => (
              <button
                key={section}
                type="button"
                className="settings-nav-item"
                aria-current={form.section === section ? 'true' : undefined}
                onClick={() => setForm((current) => chooseSection(current, section))}
              >
                {section}
              </button>
            ))}
          </nav>
          <fieldset
            className="settings-fields"
            disabled={(readOnly && form.section !== 'Advanced') || saving}
            aria-label={form.section}
          >
            {form.section === 'General' && <GeneralSection {...sectionProps} />}
            {form.section === 'Build' && <BuildSection {...sectionProps} />}
            {form.section === 'Capture' && <CaptureSection {...sectionProps} />}
            {form.section === 'Agents' && <AgentsSection root={project.root} tools={tools} />}
            {form.section === 'Advanced' && (
              <AdvancedSection form={form} actions={actions} readOnly={readOnly} />
            )}
            {foot.length > 0 && (
              <ul className="settings-errors" role="alert">
                {foot.map((line) => (
                  <li key={line}>{line}</li>
                ))}
              </ul>
            )}
          </fieldset>
        </div>
        <footer className="dialog-footer">
          <span className="dialog-footer-note settings-status" role="status">
            {form.saved ? 'Saved' : ''}
          </span>
          <button type="button" className="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="button button-primary" disabled={saving || readOnly}>
            {saving ? 'Saving…' : 'Save'}
          </button>
        </footer>
      </form>
    </DialogFrame>
  );
}
