/*
 * Edits of the configuration being edited, one field at a time. The draft is the project's
 * configuration as the dialog holds it: whatever the engine sent, fields outside the format
 * included, until Save validates it.
 */

export type Draft = Record<string, unknown>;

export interface CommandDraft {
  program: string;
  args: string[];
  /** Not a number while the time-out input is empty, which validation then rejects. */
  timeoutSeconds: number;
  [field: string]: unknown;
}

export type CommandPath = 'build' | 'capture' | 'cleanup' | 'nativePreview.build';

const DEFAULT_TIMEOUT = 300;
const NATIVE_BUILD_TIMEOUT = 1_200;

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function commandAt(draft: Draft, path: CommandPath): CommandDraft | undefined {
  const parent = path === 'nativePreview.build' ? draft.nativePreview : draft;
  if (!isRecord(parent)) return undefined;
  const command = parent[path === 'nativePreview.build' ? 'build' : path];
  return isRecord(command) ? (command as CommandDraft) : undefined;
}

export function withCommand(
  draft: Draft,
  path: CommandPath,
  command: CommandDraft | undefined,
): Draft {
  if (path === 'nativePreview.build') {
    const nativePreview = isRecord(draft.nativePreview) ? draft.nativePreview : {};
    return { ...draft, nativePreview: { ...nativePreview, build: command } };
  }
  const next = { ...draft };
  if (command) next[path] = command;
  else delete next[path];
  return next;
}

function argsOf(command: CommandDraft | undefined): string[] {
  return Array.isArray(command?.args) ? command.args : [];
}

/**
 * A new program: a non-empty one, or any in required fields, keeps the record's arguments and
 * time-out (defaults when new); an empty one removes an optional record.
 */
export function withProgram(
  draft: Draft,
  path: CommandPath,
  program: string,
  required: boolean,
): Draft {
  if (program === '' && !required) return withCommand(draft, path, undefined);
  const existing = commandAt(draft, path);
  return withCommand(draft, path, {
    ...existing,
    program,
    args: argsOf(existing),
    timeoutSeconds:
      existing && 'timeoutSeconds' in existing ? existing.timeoutSeconds : DEFAULT_TIMEOUT,
  });
}

/** The arguments as their input shows them. */
export function argsText(command: CommandDraft): string {
  return JSON.stringify(argsOf(command));
}

/** Arguments typed as JSON: an array of texts, or null for anything else. */
export function parseArgs(text: string): string[] | null {
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) && value.every((entry) => typeof entry === 'string') ? value : null;
  } catch {
    return null;
  }
}

export function withCommandField(
  draft: Draft,
  path: CommandPath,
  patch: Partial<Pick<CommandDraft, 'args' | 'timeoutSeconds'>>,
): Draft {
  const existing = commandAt(draft, path);
  return existing ? withCommand(draft, path, { ...existing, ...patch }) : draft;
}

/** The time-out input's value; an emptied input is no number at all, not the default. */
export function timeoutFromInput(text: string): number {
  return text.trim() === '' ? Number.NaN : Number(text);
}

/**
 * Turning the native preview on builds with the project's build command when it has one, else
 * with an empty command whose time-out suits a native build; turning it off removes it.
 */
export function withNativePreview(draft: Draft, on: boolean): Draft {
  const next = { ...draft };
  if (!on) {
    delete next.nativePreview;
    return next;
  }
  const build = commandAt(draft, 'build');
  next.nativePreview = {
    build: build
      ? { ...build, args: [...argsOf(build)] }
      : { program: '', args: [], timeoutSeconds: NATIVE_BUILD_TIMEOUT },
    target: 'ios-on-mac',
    autoReload: true,
  };
  return next;
}

/** A text area's lines as a list: one entry per non-blank line. */
export function linesToList(text: string): string[] {
  return text.split(/\r?\n/).filter((line) => line.trim() !== '');
}
