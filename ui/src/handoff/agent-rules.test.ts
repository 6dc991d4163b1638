import { describe, expect, it } from 'vitest';
import {
  agentEnabled,
  agentTooltip,
  availableTools,
  CHECKING,
  defaultAgent,
  primaryLabel,
  sendTitle,
  type ToolsState,
} from './agent-rules';

const known = (...names: string[]): ToolsState => ({
  status: 'known',
  available: availableTools([
    { name: 'codex', available: names.includes('codex'), path: '/usr/bin/codex' },
    { name: 'claude', available: names.includes('claude') },
    { name: 'other', available: true },
  ]),
});
const failed: ToolsState = { status: 'failed', message: 'ApiError: down' };

describe('agent rules', () => {
  it.each([
    [
      'both installed',
      known('codex', 'claude'),
      false,
      'codex',
      [true, true],
      [undefined, undefined],
    ],
    [
      'only claude',
      known('claude'),
      false,
      'claude',
      [false, true],
      ['CLI Unavailable', undefined],
    ],
    [
      'none installed',
      known(),
      false,
      'export',
      [false, false],
      ['CLI Unavailable', 'CLI Unavailable'],
    ],
    [
      'imported with both',
      known('codex', 'claude'),
      true,
      'export',
      [false, false],
      [undefined, undefined],
    ],
    ['still checking', CHECKING, false, 'export', [false, false], [undefined, undefined]],
    [
      'the check failed',
      failed,
      false,
      'export',
      [false, false],
      ['CLI Unavailable', 'CLI Unavailable'],
    ],
  ] as const)('%s', (_name, tools, imported, choice, enabled, tooltips) => {
    expect(defaultAgent(tools, imported)).toBe(choice);
    expect([
      agentEnabled('codex', tools, imported),
      agentEnabled('claude', tools, imported),
    ]).toEqual(enabled);
    expect(agentEnabled('export', tools, imported)).toBe(true);
    expect([agentTooltip('codex', tools), agentTooltip('claude', tools)]).toEqual(tooltips);
  });

  it('refuses a tools answer that is not a list', () => {
    expect(() => availableTools({ codex: true })).toThrow('cannot be read');
  });

  it.each([
    [0, 'Send 0 Comments'],
    [1, 'Send 1 Comment'],
    [200, 'Send 200 Comments'],
  ])('titles %i comments', (count, title) => expect(sendTitle(count)).toBe(title));

  it.each([
    ['codex', false, 'Send to Codex'],
    ['claude', false, 'Send to Claude'],
    ['export', false, 'Prepare Brief'],
    ['claude', true, 'Sending…'],
  ] as const)('labels the primary button for %s', (agent, sending, label) =>
    expect(primaryLabel(agent, sending)).toBe(label),
  );
});
