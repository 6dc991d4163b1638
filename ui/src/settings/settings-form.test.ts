import { describe, expect, it } from 'vitest';
import { timeoutFromInput } from './command-edits';
import {
  chooseSection,
  editAdvanced,
  editArgs,
  editList,
  editProgram,
  editTimeout,
  footMessages,
  keysBesideFields,
  openForm,
  planSave,
  sectionForIssues,
  toggleNativePreview,
  type SettingsForm,
} from './settings-form';
import { isRelativePath } from './relative-paths';

// A configuration as the engine delivers it, with a field the format does not know.
const delivered = () => ({
  version: 1,
  name: 'Shop',
  screens: [
    {
      id: 'home',
      title: 'Home',
      group: 'App',
      files: [],
      states: [{ id: 'default', name: 'Default', description: '' }],
      platform: 'ios',
    },
  ],
  edges: [],
  build: { program: 'make', args: ['app'], timeoutSeconds: 900 },
  capture: { program: 'node', args: ['capture.mjs'], timeoutSeconds: 300 },
  autoCapture: false,
  sharedFiles: [],
  device: '',
  locale: 'en-US',
  refreshMode: 'all',
  sourceRoots: ['src'],
  legacyField: 'left over',
});

type Outcome = { section: string; errors: Record<string, string>; sent?: Record<string, unknown> };

function save(form: SettingsForm, controlsValid = true): Outcome {
  const plan = planSave(form, controlsValid);
  return {
    section: plan.form.section,
    errors: plan.form.errors,
    ...(plan.send ? { sent: plan.config as Record<string, unknown> } : {}),
  };
}

const opened = () => openForm(delivered());
const inAdvanced = (text: string) => editAdvanced(chooseSection(opened(), 'Advanced'), text);

describe('project settings form', () => {
  it.each<[string, () => Outcome, Partial<Outcome> & { check?: (outcome: Outcome) => void }]>([
    [
      'a name and empty screens in Advanced fill in the defaults and no commands',
      () => {
        const form = chooseSection(inAdvanced('{"name": "Only", "screens": []}'), 'General');
        return { section: form.section, errors: form.errors, sent: form.draft };
      },
      {
        section: 'General',
        errors: {},
        sent: {
          version: 1,
          name: 'Only',
          screens: [],
          edges: [],
          autoCapture: false,
          sharedFiles: [],
          device: '',
          locale: 'en-US',
          refreshMode: 'all',
          sourceRoots: [],
        },
      },
    ],
    [
      'the native preview reuses the build command with its time-out',
      () => save(toggleNativePreview(opened(), true)),
      {
        check: ({ sent }) =>
          expect(sent?.nativePreview).toEqual({
            build: { program: 'make', args: ['app'], timeoutSeconds: 900 },
            target: 'ios-on-mac',
            autoReload: true,
          }),
      },
    ],
    [
      'without a build command the native preview starts empty with 1,200 seconds, which Save refuses on Build',
      () => {
        const form = toggleNativePreview(
          editProgram(chooseSection(opened(), 'General'), 'build', '', false),
          true,
        );
        expect(form.draft.nativePreview).toMatchObject({
          build: { program: '', args: [], timeoutSeconds: 1200 },
        });
        return save(form);
      },
      { section: 'Build', errors: { 'nativePreview.build.program': 'Enter a Command' } },
    ],
    [
      'clearing the capture program removes the capture command',
      () => save(editProgram(opened(), 'capture', '', false)),
      { check: ({ sent }) => expect(sent).not.toHaveProperty('capture') },
    ],
    [
      'clearing the native build program keeps the record and reports it on Build',
      () =>
        save(
          chooseSection(
            editProgram(toggleNativePreview(opened(), true), 'nativePreview.build', '', true),
            'Capture',
          ),
        ),
      { section: 'Build', errors: { 'nativePreview.build.program': 'Enter a Command' } },
    ],
    [
      'a time-out of 7201 reports on the command',
      () => save(chooseSection(editTimeout(opened(), 'capture', 7201), 'General')),
      { section: 'Capture', errors: { 'capture.timeoutSeconds': 'Choose 1 to 7,200 Seconds' } },
    ],
    [
      'a time-out of 0 reports on the command',
      () => save(editTimeout(opened(), 'build', 0)),
      { section: 'Build', errors: { 'build.timeoutSeconds': 'Choose 1 to 7,200 Seconds' } },
    ],
    [
      'an emptied time-out stays no number instead of taking the default',
      () => save(editTimeout(opened(), 'build', timeoutFromInput(''))),
      { section: 'Build', errors: { 'build.timeoutSeconds': 'Choose 1 to 7,200 Seconds' } },
    ],
    [
      'invalid JSON in Advanced reports "Enter Valid JSON" on Save',
      () => save(inAdvanced('{"name": ')),
      { section: 'Advanced', errors: { config: 'Enter Valid JSON' } },
    ],
    [
      'invalid JSON in Advanced gives the parser report when another section is chosen',
      () => {
        const form = chooseSection(inAdvanced('{"name": '), 'General');
        return { section: form.section, errors: form.errors };
      },
      {
        section: 'Advanced',
        check: ({ errors }) => {
          expect(errors.config).toBeTruthy();
          expect(errors.config).not.toBe('Enter Valid JSON');
        },
      },
    ],
    [
      'a field the format does not know is dropped from what is sent',
      () => save(opened()),
      { errors: {}, check: ({ sent }) => expect(sent).not.toHaveProperty('legacyField') },
    ],
    [
      'arguments that are no array of texts stop Save and show their section',
      () => save(chooseSection(editArgs(opened(), 'capture', '["a", 1]'), 'General')),
      { section: 'Capture', errors: {} },
    ],
    [
      'a shown control that fails its own constraint stops Save without a message',
      () => save(opened(), false),
      { section: 'Build', errors: {} },
    ],
    [
      'a source root outside the project shows General with the message beside the list',
      () => save(editList(opened(), 'sourceRoots', 'src\n\n../x\n')),
      { section: 'General', errors: { sourceRoots: 'Use Paths Relative to the Project Folder' } },
    ],
    [
      'a path error found in the Advanced text shows General with the lists from the text',
      () => {
        const text = JSON.stringify({ ...delivered(), sharedFiles: ['/etc/hosts'] });
        const plan = planSave(inAdvanced(text), true);
        expect(plan.form.listTexts.sharedFiles).toBe('/etc/hosts');
        return { section: plan.form.section, errors: plan.form.errors };
      },
      { section: 'General', errors: { sharedFiles: 'Use Paths Relative to the Project Folder' } },
    ],
    [
      'a missing project name reads "Enter a Project Name"',
      () => save(inAdvanced(JSON.stringify({ ...delivered(), name: '' }))),
      { section: 'Advanced', errors: { name: 'Enter a Project Name' } },
    ],
  ])('%s', (_name, run, expected) => {
    const { check, ...fields } = expected;
    const outcome = run();
    expect(outcome).toMatchObject(fields);
    check?.(outcome);
  });

  it('keeps the last valid arguments while the typed ones are invalid, and rewrites none of it', () => {
    const form = editArgs(editArgs(opened(), 'build', '["-j", "4"]'), 'build', '["-j",');
    expect(form.draft.build).toMatchObject({ args: ['-j', '4'] });
    expect(form.invalidArgs).toEqual({ build: '["-j",' });
    expect(editArgs(form, 'build', '[]').invalidArgs).toEqual({});
  });

  it('keeps list text as typed while the configuration holds its non-blank lines', () => {
    const form = editList(opened(), 'sharedFiles', 'a.txt\n  \nb/c.txt\n');
    expect(form.listTexts.sharedFiles).toBe('a.txt\n  \nb/c.txt\n');
    expect(form.draft.sharedFiles).toEqual(['a.txt', 'b/c.txt']);
  });
});

describe('relative paths', () => {
  it.each([
    ['src', true],
    ['app/ui', true],
    ['/src', false],
    ['C:\\src', false],
    ['c:src', false],
    ['src/../x', false],
    ['src\\..\\x', false],
    ['..', false],
    ['a..b/c', true],
  ])('%s is relative: %s', (path, relative) => {
    expect(isRelativePath(path)).toBe(relative);
  });
});

describe('where errors show', () => {
  it.each([
    [['nativePreview.target'], 'Build'],
    [['build.program', 'capture.program'], 'Build'],
    [['cleanup.timeoutSeconds'], 'Capture'],
    [['screens.0.title', 'capture.args'], 'Capture'],
    [['name', 'screens.0.id'], 'General'],
  ])('failing %j shows %s', (paths, section) => {
    expect(sectionForIssues(paths)).toBe(section);
  });

  const errors = {
    config: 'The engine is busy.',
    name: 'Enter a Project Name',
    'build.program': 'Enter a Command',
    'nativePreview.build.timeoutSeconds': 'Choose 1 to 7,200 Seconds',
    'screens.0.title': 'Too small',
    screens: 'Required',
  };
  it.each([
    [
      'General',
      {},
      [
        'The engine is busy.',
        'build.program: Enter a Command',
        'nativePreview.build.timeoutSeconds: Choose 1 to 7,200 Seconds',
        'screens.0.title: Too small',
        'screens: Required',
      ],
    ],
    [
      'Build',
      { nativePreview: {} },
      [
        'The engine is busy.',
        'name: Enter a Project Name',
        'build.program: Enter a Command',
        'screens.0.title: Too small',
        'screens: Required',
      ],
    ],
    [
      'Build',
      {},
      [
        'The engine is busy.',
        'name: Enter a Project Name',
        'nativePreview.build.timeoutSeconds: Choose 1 to 7,200 Seconds',
        'screens.0.title: Too small',
        'screens: Required',
      ],
    ],
  ] as const)('the foot of %s with %j lists the rest', (section, draft, lines) => {
    expect(footMessages(errors, keysBesideFields(section, draft))).toEqual(lines);
  });
});
