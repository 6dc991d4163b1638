// Request bodies, the project configuration and the capture manifest: the one
// place where the engine's handlers find what they accept.
import { text, number, boolean, oneOf, literal, list, nullable, optional, object } from './validate.mjs';

const id = () => text({ min: 1, max: 200 });
const PLATFORMS = ['ios', 'android', 'web', 'desktop'];

export const point = object({ x: number(), y: number() });
const unitPoint = object({ x: number({ min: 0, max: 1 }), y: number({ min: 0, max: 1 }) });

function isRelativeInside(entry) {
  if (entry.startsWith('/') || /^[A-Za-z]:/.test(entry)) return false;
  return !entry.split(/[\\/]/).includes('..');
}

const relativePaths = () => (value, path) => {
  const result = list(text())(value, path);
  if (result.issue) return result;
  const index = result.value.findIndex((entry) => !isRelativeInside(entry));
  if (index !== -1)
    return { issue: { path: [...path, index].join('.'), message: 'use paths relative to the project folder' } };
  return result;
};

export const command = object({
  program: text({ min: 1 }),
  args: optional(list(text()), () => []),
  timeoutSeconds: optional(number({ min: 1, max: 7200, integer: true }), 300),
});

export const state = object({
  id: id(),
  name: text({ min: 1 }),
  description: optional(text(), ''),
});

function uniqueIds(items, label) {
  const seen = new Set();
  for (let i = 0; i < items.length; i += 1) {
    if (seen.has(items[i].id))
      return { path: [i, 'id'], message: `repeats the ${label} id ${JSON.stringify(items[i].id)}` };
    seen.add(items[i].id);
  }
  return null;
}

const statesList = (value, path) => {
  const result = list(state, { min: 1 })(value, path);
  if (result.issue) return result;
  const issue = uniqueIds(result.value, 'state');
  return issue ? { issue: { path: [...path, ...issue.path].join('.'), message: issue.message } } : result;
};

export const screen = object({
  id: id(),
  title: text({ min: 1 }),
  group: optional(text(), 'App'),
  files: optional(relativePaths(), () => []),
  states: optional(statesList, () => [{ id: 'default', name: 'Default', description: '' }]),
  platform: optional(oneOf(PLATFORMS), 'ios'),
});

export const edge = object({
  id: id(),
  from: id(),
  to: id(),
  action: text(),
  condition: optional(text(), ''),
  evidence: optional(oneOf(['declared', 'observed', 'verified']), 'declared'),
});

export const nativePreview = object({
  build: command,
  target: oneOf(['ios-on-mac', 'macos']),
  autoReload: optional(boolean(), true),
});

export const projectConfig = object(
  {
    version: optional(literal(1), 1),
    name: text({ min: 1 }),
    screens: list(screen),
    edges: optional(list(edge), () => []),
    build: optional(command),
    capture: optional(command),
    cleanup: optional(command),
    autoCapture: optional(boolean(), false),
    sharedFiles: optional(relativePaths(), () => []),
    device: optional(text(), ''),
    deviceName: optional(text()),
    locale: optional(text({ min: 1 }), 'en-US'),
    refreshMode: optional(oneOf(['all', 'dependencies']), 'all'),
    sourceRoots: optional(relativePaths(), () => []),
    nativePreview: optional(nativePreview),
  },
  {
    check: (config) => {
      const issue = uniqueIds(config.screens, 'screen');
      return issue && { path: ['screens', ...issue.path], message: issue.message };
    },
  },
);

export const captureManifest = object({
  captures: list(
    object({
      screenId: id(),
      stateId: optional(id(), 'default'),
      file: text({ min: 1 }),
      platform: optional(text({ min: 1 }), 'ios'),
      device: optional(text(), ''),
      deviceName: optional(text()),
      locale: optional(text({ min: 1 }), 'en-US'),
      verified: optional(boolean(), false),
      note: optional(text(), ''),
    }),
    { max: 2000 },
  ),
  edges: optional(list(edge), () => []),
});

export const newProject = object({ root: text({ min: 1, trim: true }) });

export const configRequest = object({
  projectId: id(),
  config: projectConfig,
  // The project's configRevision when the editor opened; a later one means the settings changed meanwhile.
  configRevision: optional(number({ min: 0, integer: true })),
});

export const exportFileRequest = object({ projectId: id(), destination: text({ min: 1 }) });

export const importFileRequest = object({ source: text({ min: 1 }) });

export const newComment = object({
  projectId: id(),
  screenId: id(),
  stateId: id(),
  captureId: optional(nullable(id()), null),
  sourceRevision: optional(nullable(text({ max: 128 })), null),
  body: text({ min: 1, max: 10000, trim: true }),
  pin: optional(nullable(unitPoint), null),
});

export const commentPatch = object({ status: oneOf(['resolved', 'draft']) });

export const positionsRequest = object({
  projectId: id(),
  layout: literal('light-table'),
  positions: list(object({ screenId: id(), position: point }), { max: 20000 }),
});

export const positionRequest = object({
  projectId: id(),
  layout: literal('light-table'),
  screenId: id(),
  position: point,
});

export const captureRequest = object({
  projectId: id(),
  screenIds: optional(list(id(), { min: 1, max: 20000 })),
});

export const cancelRequest = object({ id: id(), kind: oneOf(['job', 'batch']) });

export const AGENTS = ['codex', 'claude', 'export'];

export const newBatch = object({
  projectId: id(),
  commentIds: list(id(), { min: 1, max: 200 }),
  agent: oneOf(AGENTS),
  instruction: optional(text({ max: 20000 }), ''),
  requestId: text({ min: 1, max: 200 }),
});

export const setupRequest = object({
  projectId: id(),
  agent: oneOf(AGENTS),
  instruction: optional(text({ max: 20000 }), ''),
  requestId: text({ min: 1, max: 128 }),
});

export const taskCommentStatus = object({ status: oneOf(['in-progress', 'ready']) });

export const taskActivity = object({ message: text({ min: 1, max: 500, trim: true }) });
