import { describe, expect, it } from 'vitest';
import { projectSchema } from '../workspace/schemas';
import type { NativePreview } from '../workspace/records';
import { connectSteps } from './connect-model';

const project = (config: Record<string, unknown>) =>
  projectSchema.parse({
    id: 'app',
    name: 'App',
    root: '/src/app',
    config: { name: 'App', screens: [], ...config },
  });
const screens = [
  { id: 'home', title: 'Home' },
  { id: 'cart', title: 'Cart' },
];
const native = (target: string) => ({
  nativePreview: {
    build: { program: 'make', args: [], timeoutSeconds: 1200 },
    target,
    autoReload: true,
  },
});
const record = (phase: string): NativePreview => ({ projectId: 'app', phase, active: false });

// Each step as "title|detail|mark", the mark being done, current or its number.
const view = (steps: ReturnType<typeof connectSteps>) =>
  steps.map(
    (step) =>
      `${step.title}|${step.detail}|${step.done ? 'done' : step.current ? 'current' : step.number}`,
  );

describe('connectSteps', () => {
  it.each([
    [
      'nothing detected',
      null,
      undefined,
      ['Project||1', 'Inventory||2', 'Preview Adapter||3', 'Build||4'],
    ],
    [
      'a project without screens',
      project({}),
      undefined,
      [
        'Project Found|App|done',
        'Inventory Found|0 Screens from Source|2',
        'Preview Adapter Needed|Return each screen from a native preview target|current',
        'Build||4',
      ],
    ],
    [
      'a macOS preview that is building',
      project({ screens, ...native('macos') }),
      record('building'),
      [
        'Project Found|App|done',
        'Inventory Found|2 Screens from Source|done',
        'Preview Adapter|macOS|done',
        'Build|Building|4',
      ],
    ],
    [
      'a live iOS-on-Mac preview',
      project({ screens, ...native('ios-on-mac') }),
      record('live'),
      [
        'Project Found|App|done',
        'Inventory Found|2 Screens from Source|done',
        'Preview Adapter|iOS on Mac|done',
        'Build|Live|done',
      ],
    ],
    [
      'a failed build',
      project({ screens, ...native('macos') }),
      record('failed'),
      [
        'Project Found|App|done',
        'Inventory Found|2 Screens from Source|done',
        'Preview Adapter|macOS|done',
        'Build|Build Failed|4',
      ],
    ],
  ])('%s', (_name, detected, nativeRecord, expected) => {
    expect(view(connectSteps(detected, nativeRecord))).toEqual(expected);
  });
});
