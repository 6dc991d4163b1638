import { describe, expect, it } from 'vitest';
import type { WorkspaceData } from '../workspace';
import { createSendSession, createSetupSession, type HandOffDeps } from './handoff-session';
import { instructionDrafts } from './instruction-drafts';
import { newRequestId } from './request-id';

function harness(failures: number) {
  const posts: { path: string; body: Record<string, unknown> }[] = [];
  const updates: Partial<WorkspaceData>[] = [];
  const stored = new Map([['orvel.send-instruction.p1', 'Tighten the header']]);
  let left = failures;
  const deps: HandOffDeps = {
    async post(path, body) {
      posts.push({ path, body: body as Record<string, unknown> });
      if (left-- > 0) throw new Error('This comment is not a draft of this project: c9.');
      return { id: 'b1', status: 'queued' };
    },
    fetchBrief: async (id) => `Brief of ${id}`,
    refresh: async () => {},
    update: (patch) => void updates.push(patch),
    drafts: instructionDrafts({
      read: (key) => stored.get(key) ?? null,
      write: (key, value) => void stored.set(key, value),
      remove: (key) => void stored.delete(key),
    }),
  };
  return { deps, posts, updates, stored };
}

const request = { projectId: 'p1', commentIds: ['c1', 'c2'], instruction: 'Tighten the header' };

describe('send session', () => {
  it('sends one request id through a failure and a success, then clears the draft', async () => {
    const { deps, posts, updates, stored } = harness(1);
    const session = createSendSession(deps);
    await expect(session.send({ ...request, agent: 'codex' })).rejects.toThrow('not a draft');
    expect(stored.has('orvel.send-instruction.p1')).toBe(true);
    await expect(session.send({ ...request, agent: 'claude' })).resolves.toBeNull();
    expect(posts.map((post) => post.body.requestId)).toEqual([
      session.requestId,
      session.requestId,
    ]);
    expect(posts[1].body).toMatchObject({ agent: 'claude', commentIds: ['c1', 'c2'] });
    expect(updates).toEqual([{ selectedComments: [], panel: 'feedback' }]);
    expect(stored.has('orvel.send-instruction.p1')).toBe(false);
  });

  it('answers the brief for a task brief, and a reopened dialog has a new id', async () => {
    const { deps } = harness(0);
    const session = createSendSession(deps);
    await expect(session.send({ ...request, agent: 'export' })).resolves.toBe('Brief of b1');
    expect(createSendSession(deps).requestId).not.toBe(session.requestId);
  });
});

describe('setup session', () => {
  it('keeps the first agent and id for every later attempt', async () => {
    const { deps, posts, updates } = harness(1);
    const session = createSetupSession(deps, 'p1');
    await expect(session.attempt('claude')).rejects.toThrow();
    expect(session.agent).toBe('claude');
    await expect(session.attempt('codex')).resolves.toBeNull();
    expect(posts.map((post) => post.body)).toEqual([
      { projectId: 'p1', agent: 'claude', requestId: posts[0].body.requestId },
      { projectId: 'p1', agent: 'claude', requestId: posts[0].body.requestId },
    ]);
    expect(updates).toEqual([{ panel: 'activity' }]);
  });

  it('ignores a press while an attempt runs', async () => {
    const { deps, posts } = harness(0);
    const session = createSetupSession(deps, 'p1');
    const first = session.attempt('export');
    await expect(session.attempt('export')).resolves.toBeUndefined();
    await expect(first).resolves.toBe('Brief of b1');
    expect(posts).toHaveLength(1);
  });
});

it('makes version 4 request ids', () => {
  expect(newRequestId()).toMatch(
    /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
  );
});
