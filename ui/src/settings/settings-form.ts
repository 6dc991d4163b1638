import { validateConfig, type ConfigFormat, type FormatIssue } from '../workspace/config-format';
import {
  parseArgs,
  withCommandField,
  withNativePreview,
  withProgram,
  linesToList,
  type CommandPath,
  type Draft,
} from './command-edits';
import { listsOutsideProject, RELATIVE_PATHS_MESSAGE, type RelativeList } from './relative-paths';

export const SECTIONS = ['General', 'Build', 'Capture', 'Agents', 'Advanced'] as const;
export type Section = (typeof SECTIONS)[number];

export const INVALID_JSON = 'Enter Valid JSON';
export const INVALID_ARGS = 'Enter a JSON Array of Strings';
const CONFIG_KEY = 'config';

/** The dialog's state between opening and closing; nothing reaches the engine before Save. */
export interface SettingsForm {
  draft: Draft;
  advancedText: string;
  section: Section;
  /** Messages by field path ("config" for the whole configuration). */
  errors: Record<string, string>;
  /** Texts of the list areas as typed; the draft holds their non-blank lines. */
  listTexts: Record<RelativeList, string>;
  /** Arguments typed that are not an array of texts, by command; the draft keeps the last valid. */
  invalidArgs: Partial<Record<CommandPath, string>>;
  saved: boolean;
}

const asJson = (value: unknown) => JSON.stringify(value, null, 2);

function listTextsOf(draft: Draft): Record<RelativeList, string> {
  const text = (list: unknown) =>
    Array.isArray(list) ? list.filter((entry) => typeof entry === 'string').join('\n') : '';
  return { sourceRoots: text(draft.sourceRoots), sharedFiles: text(draft.sharedFiles) };
}

export function openForm(config: unknown): SettingsForm {
  const draft = structuredClone(config) as Draft;
  return {
    draft,
    advancedText: asJson(config),
    section: 'Build',
    errors: {},
    listTexts: listTextsOf(draft),
    invalidArgs: {},
    saved: false,
  };
}

function withDraft(form: SettingsForm, draft: Draft): SettingsForm {
  return { ...form, draft, saved: false };
}

/** A whole new configuration (from the Advanced text): typed leftovers of the old one go. */
function replaceDraft(form: SettingsForm, draft: Draft): SettingsForm {
  return { ...form, draft, listTexts: listTextsOf(draft), invalidArgs: {} };
}

export function editField(form: SettingsForm, field: string, value: unknown): SettingsForm {
  const draft = { ...form.draft };
  if (value === undefined) delete draft[field];
  else draft[field] = value;
  return withDraft(form, draft);
}

export function editList(form: SettingsForm, list: RelativeList, text: string): SettingsForm {
  const next = editField(form, list, linesToList(text));
  return { ...next, listTexts: { ...form.listTexts, [list]: text } };
}

function withoutInvalidArgs(form: SettingsForm, paths: CommandPath[]): SettingsForm['invalidArgs'] {
  const invalidArgs = { ...form.invalidArgs };
  for (const path of paths) delete invalidArgs[path];
  return invalidArgs;
}

export function editProgram(
  form: SettingsForm,
  path: CommandPath,
  program: string,
  required: boolean,
): SettingsForm {
  const draft = withProgram(form.draft, path, program, required);
  const removed = program === '' && !required;
  return {
    ...withDraft(form, draft),
    invalidArgs: removed ? withoutInvalidArgs(form, [path]) : form.invalidArgs,
  };
}

export function editArgs(form: SettingsForm, path: CommandPath, text: string): SettingsForm {
  const args = parseArgs(text);
  if (args === null)
    return { ...form, saved: false, invalidArgs: { ...form.invalidArgs, [path]: text } };
  return {
    ...withDraft(form, withCommandField(form.draft, path, { args })),
    invalidArgs: withoutInvalidArgs(form, [path]),
  };
}

export function editTimeout(form: SettingsForm, path: CommandPath, seconds: number): SettingsForm {
  return withDraft(form, withCommandField(form.draft, path, { timeoutSeconds: seconds }));
}

export function toggleNativePreview(form: SettingsForm, on: boolean): SettingsForm {
  return {
    ...withDraft(form, withNativePreview(form.draft, on)),
    invalidArgs: withoutInvalidArgs(form, ['nativePreview.build']),
  };
}

export function editAdvanced(form: SettingsForm, text: string): SettingsForm {
  return { ...form, advancedText: text, saved: false };
}

type Checked = { ok: true; config: ConfigFormat } | { ok: false; report: string };

function issuesReport(issues: FormatIssue[]): string {
  return issues
    .map((issue) => (issue.path ? `${issue.path}: ${issue.message}` : issue.message))
    .join('\n');
}

function checkAdvanced(text: string): Checked {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (failure) {
    return { ok: false, report: failure instanceof Error ? failure.message : String(failure) };
  }
  const result = validateConfig(value);
  return result.ok ? result : { ok: false, report: issuesReport(result.issues) };
}

/**
 * Leaving the Advanced editor applies its text, or keeps it shown with the parser's or
 * validator's report; entering it writes the configuration being edited into it.
 */
export function chooseSection(form: SettingsForm, next: Section): SettingsForm {
  let current = form;
  if (form.section === 'Advanced') {
    const checked = checkAdvanced(form.advancedText);
    if (!checked.ok) return { ...form, errors: { [CONFIG_KEY]: checked.report } };
    current = { ...replaceDraft(form, checked.config), errors: {} };
  } else if (next === 'Advanced') {
    current = { ...form, advancedText: asJson(form.draft) };
  }
  return { ...current, section: next };
}

/** The message shown for a format issue at a field path. */
export function issueMessage(issue: FormatIssue): string {
  if (issue.path === 'name') return 'Enter a Project Name';
  if (issue.path.endsWith('.program')) return 'Enter a Command';
  if (issue.path.endsWith('.timeoutSeconds')) return 'Choose 1 to 7,200 Seconds';
  return issue.message;
}

/** Where a failed validation takes the user outside the Advanced editor. */
export function sectionForIssues(paths: readonly string[]): Section {
  if (paths.some((path) => path.startsWith('nativePreview') || path.startsWith('build')))
    return 'Build';
  if (paths.some((path) => path.startsWith('capture') || path.startsWith('cleanup')))
    return 'Capture';
  return 'General';
}

const COMMAND_SECTIONS: Record<CommandPath, Section> = {
  build: 'Build',
  'nativePreview.build': 'Build',
  capture: 'Capture',
  cleanup: 'Capture',
};

export type SavePlan =
  { send: false; form: SettingsForm } | { send: true; form: SettingsForm; config: ConfigFormat };

/**
 * Save's checks before anything is sent: the JSON of the Advanced editor, the format, arguments
 * typed in any section, the constraints of the shown controls (checked by the view), and the
 * rule that listed paths stay inside the project folder.
 */
export function planSave(form: SettingsForm, controlsValid: boolean): SavePlan {
  const advanced = form.section === 'Advanced';
  let value: unknown = form.draft;
  if (advanced) {
    try {
      value = JSON.parse(form.advancedText);
    } catch {
      return { send: false, form: { ...form, errors: { [CONFIG_KEY]: INVALID_JSON } } };
    }
  }

  const result = validateConfig(value);
  if (!result.ok) {
    const errors: Record<string, string> = {};
    for (const issue of result.issues) errors[issue.path] ??= issueMessage(issue);
    const section = advanced ? form.section : sectionForIssues(Object.keys(errors));
    return { send: false, form: { ...form, errors, section } };
  }

  const badArgs = Object.keys(form.invalidArgs) as CommandPath[];
  if (!advanced && badArgs.length > 0)
    return { send: false, form: { ...form, section: COMMAND_SECTIONS[badArgs[0]] } };
  if (!controlsValid) return { send: false, form };

  const outside = listsOutsideProject(result.config);
  if (outside.length > 0) {
    const errors = Object.fromEntries(outside.map((list) => [list, RELATIVE_PATHS_MESSAGE]));
    const shown = advanced ? replaceDraft(form, result.config) : form;
    return { send: false, form: { ...shown, errors, section: 'General' } };
  }
  return { send: true, form: { ...form, errors: {} }, config: result.config };
}

export function savedForm(form: SettingsForm, config: ConfigFormat): SettingsForm {
  const next = replaceDraft(form, config);
  return { ...next, advancedText: asJson(config), errors: {}, saved: true };
}

export function failedSave(form: SettingsForm, message: string): SettingsForm {
  return { ...form, errors: { [CONFIG_KEY]: message } };
}

/** The keys whose messages stand beside a field of the shown section. */
export function keysBesideFields(section: Section, draft: Draft): Set<string> {
  const command = (path: string) => [`${path}.program`, `${path}.timeoutSeconds`];
  if (section === 'General') return new Set(['name', 'locale', 'sourceRoots', 'sharedFiles']);
  if (section === 'Build')
    return new Set(command(draft.nativePreview ? 'nativePreview.build' : 'build'));
  if (section === 'Capture') return new Set([...command('capture'), ...command('cleanup')]);
  return new Set();
}

/**
 * The list at the foot of the shown section: the whole configuration's message alone, then
 * every other message that no field of this section shows, with its key.
 */
export function footMessages(
  errors: Record<string, string>,
  beside: ReadonlySet<string>,
): string[] {
  const lines: string[] = [];
  if (errors[CONFIG_KEY]) lines.push(errors[CONFIG_KEY]);
  for (const [key, message] of Object.entries(errors))
    if (key !== CONFIG_KEY && !beside.has(key)) lines.push(`${key}: ${message}`);
  return lines;
}
