import { z } from 'zod';

/*
 * Schemas for what the engine sends. Objects are loose: fields the engine adds later pass
 * through untouched (the settings dialog edits the whole configuration), and only the fields
 * that views rely on are checked and given their defaults. Statuses, phases, platforms and
 * evidence are plain texts: an engine newer than the interface may send a value it does not
 * know yet, and one such value must not make the whole workspace unreadable. Views label them
 * through the status helpers, which fall back to the title-cased text.
 */

const time = z.string();

export const pointSchema = z.looseObject({ x: z.number(), y: z.number() });

export const stateSchema = z.looseObject({
  id: z.string().min(1),
  name: z.string().min(1),
  description: z.string().default(''),
});

const defaultStates = () => [{ id: 'default', name: 'Default', description: '' }];

export const configuredScreenSchema = z.looseObject({
  id: z.string().min(1),
  title: z.string().min(1),
  group: z.string().default('App'),
  files: z.array(z.string()).default(() => []),
  states: z.array(stateSchema).default(defaultStates),
  platform: z.string().default('ios'),
});

export const screenSchema = configuredScreenSchema.extend({
  projectId: z.string(),
  stale: z.boolean().default(false),
  previewRevision: z.string().nullable().default(null),
  lightTablePosition: pointSchema.optional(),
});

export const edgeSchema = z.looseObject({
  id: z.string(),
  from: z.string(),
  to: z.string(),
  action: z.string(),
  condition: z.string().default(''),
  evidence: z.string().default('declared'),
});

export const commandSchema = z.looseObject({
  program: z.string(),
  args: z.array(z.string()).default(() => []),
  timeoutSeconds: z.number().default(300),
});

export const nativePreviewSettingsSchema = z.looseObject({
  build: commandSchema.optional(),
  target: z.string().optional(),
  autoReload: z.boolean().default(true),
});

export const projectConfigSchema = z.looseObject({
  name: z.string().default(''),
  screens: z.array(z.looseObject({ id: z.string() })).default(() => []),
  edges: z.array(edgeSchema).default(() => []),
  capture: commandSchema.optional(),
  nativePreview: nativePreviewSettingsSchema.optional(),
});

export const projectSchema = z.looseObject({
  id: z.string(),
  name: z.string(),
  root: z.string().default(''),
  imported: z.boolean().default(false),
  createdAt: time.default(''),
  config: projectConfigSchema.default(() => ({ name: '', screens: [], edges: [] })),
});

export const captureSchema = z.looseObject({
  id: z.string(),
  projectId: z.string(),
  screenId: z.string(),
  stateId: z.string(),
  status: z.string(),
  changed: z.boolean().default(false),
  createdAt: time,
  previousId: z.string().nullish(),
  sourceRevision: z.string().default(''),
  platform: z.string().default('ios'),
  device: z.string().default(''),
  deviceName: z.string().optional(),
  locale: z.string().default('en-US'),
});

export const commentSchema = z.looseObject({
  id: z.string(),
  projectId: z.string(),
  screenId: z.string(),
  stateId: z.string(),
  captureId: z.string().nullable().default(null),
  sourceRevision: z.string().nullable().default(null),
  body: z.string(),
  pin: pointSchema.nullable().default(null),
  status: z.string(),
  createdAt: time,
});

export const batchSchema = z.looseObject({
  id: z.string(),
  projectId: z.string(),
  agent: z.string(),
  kind: z.string().optional(),
  status: z.string(),
  commentIds: z.array(z.string()).default(() => []),
  instruction: z.string().default(''),
  error: z.string().optional(),
  output: z.string().optional(),
  createdAt: time,
});

export const jobSchema = z.looseObject({
  id: z.string(),
  projectId: z.string(),
  status: z.string(),
  screenIds: z.array(z.string()).default(() => []),
  error: z.string().optional(),
  output: z.string().optional(),
  // A count the interface cannot read only loses the progress bar, never the snapshot.
  progress: z
    .object({ done: z.number().nonnegative(), total: z.number().nonnegative() })
    .optional()
    .catch(undefined),
  createdAt: time,
});

export const activitySchema = z.looseObject({
  id: z.string(),
  projectId: z.string(),
  kind: z.string(),
  message: z.string(),
  createdAt: time,
});

export const sessionSchema = z.looseObject({
  projectId: z.string(),
  agent: z.string(),
  screenIds: z.array(z.string()).default(() => []),
  updatedAt: time,
});

export const nativePreviewSchema = z.looseObject({
  projectId: z.string(),
  phase: z.string(),
  phaseUpdatedAt: time.optional(),
  builtAt: time.optional(),
  error: z.string().optional(),
  active: z.boolean().default(false),
});

export const snapshotSchema = z.looseObject({
  revision: z.number().default(0),
  projects: z.array(projectSchema).default(() => []),
  screens: z.array(screenSchema).default(() => []),
  captures: z.array(captureSchema).default(() => []),
  comments: z.array(commentSchema).default(() => []),
  batches: z.array(batchSchema).default(() => []),
  jobs: z.array(jobSchema).default(() => []),
  activities: z.array(activitySchema).default(() => []),
  sessions: z.array(sessionSchema).default(() => []),
  nativePreviews: z.array(nativePreviewSchema).default(() => []),
});
