import { z } from 'zod';

/*
 * The project configuration format, as the settings dialog saves it: every limit checked,
 * defaults filled in, and fields outside the format dropped. The snapshot schemas beside it
 * stay loose, since they read what an engine sends rather than what a user may save.
 */

const ID_MAX = 200;
const id = () => z.string().min(1).max(ID_MAX);
const PLATFORMS = ['ios', 'android', 'web', 'desktop'] as const;

export const commandFormat = z.object({
  program: z.string().min(1),
  args: z.array(z.string()).default(() => []),
  timeoutSeconds: z.number().int().min(1).max(7200).default(300),
});

const stateFormat = z.object({
  id: id(),
  name: z.string().min(1),
  description: z.string().default(''),
});

function uniqueIds(items: readonly { id: string }[], label: string, context: z.RefinementCtx) {
  const seen = new Set<string>();
  items.forEach((item, index) => {
    if (seen.has(item.id))
      context.addIssue({
        code: 'custom',
        path: [index, 'id'],
        message: `Repeats the ${label} id ${JSON.stringify(item.id)}`,
      });
    seen.add(item.id);
  });
}

const screenFormat = z.object({
  id: id(),
  title: z.string().min(1),
  group: z.string().default('App'),
  files: z.array(z.string()).default(() => []),
  states: z
    .array(stateFormat)
    .min(1)
    .superRefine((states, context) => uniqueIds(states, 'state', context))
    .default(() => [{ id: 'default', name: 'Default', description: '' }]),
  platform: z.enum(PLATFORMS).default('ios'),
});

const edgeFormat = z.object({
  id: id(),
  from: id(),
  to: id(),
  action: z.string(),
  condition: z.string().default(''),
  evidence: z.enum(['declared', 'observed', 'verified']).default('declared'),
});

const nativePreviewFormat = z.object({
  build: commandFormat,
  target: z.enum(['ios-on-mac', 'macos']),
  autoReload: z.boolean().default(true),
});

export const projectConfigFormat = z.object({
  version: z.literal(1).default(1),
  name: z.string().min(1),
  screens: z
    .array(screenFormat)
    .superRefine((screens, context) => uniqueIds(screens, 'screen', context)),
  edges: z.array(edgeFormat).default(() => []),
  build: commandFormat.optional(),
  capture: commandFormat.optional(),
  cleanup: commandFormat.optional(),
  autoCapture: z.boolean().default(false),
  sharedFiles: z.array(z.string()).default(() => []),
  device: z.string().default(''),
  deviceName: z.string().optional(),
  locale: z.string().min(1, 'Enter a Locale').default('en-US'),
  refreshMode: z.enum(['all', 'dependencies']).default('all'),
  sourceRoots: z.array(z.string()).default(() => []),
  nativePreview: nativePreviewFormat.optional(),
});

export type ConfigFormat = z.output<typeof projectConfigFormat>;
export type CommandFormat = z.output<typeof commandFormat>;

export interface FormatIssue {
  /** The field path, its parts joined by ".". */
  path: string;
  message: string;
}

export type FormatResult =
  { ok: true; config: ConfigFormat } | { ok: false; issues: FormatIssue[] };

export function validateConfig(value: unknown): FormatResult {
  const result = projectConfigFormat.safeParse(value);
  if (result.success) return { ok: true, config: result.data };
  return {
    ok: false,
    issues: result.error.issues.map((issue) => ({
      path: issue.path.map(String).join('.'),
      message: issue.message,
    })),
  };
}
