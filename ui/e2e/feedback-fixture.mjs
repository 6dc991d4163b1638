// A small project with feedback in every status and agent tasks in several: the ended ones written
// into the engine's store while it is stopped, as earlier runs would have left them, and one
// running on a fake Claude that never ends. Shared by the feedback panel's end-to-end test, its
// benchmark scenario and the screenshots.

import { mkdirSync, writeFileSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import { fakeAgentBin } from '../../shell/resources/engine/test/helpers/agents.mjs';
import { seedStore } from '../../shell/resources/engine/test/helpers/seed.mjs';
import { connectProject, startEngine } from './harness.mjs';

const SCREENS = [
  { id: 'dock', title: 'Dock', group: 'Arrivals' },
  { id: 'berth', title: 'Berth Assignment', group: 'Arrivals' },
  { id: 'manifest', title: 'Cargo Manifest Review', group: 'Cargo' },
];

function makeProjectFolder(parent, name) {
  const root = join(parent, name);
  mkdirSync(join(root, '.quendry'), { recursive: true });
  const config = { version: 1, name: 'Harbor Feedback', screens: SCREENS, edges: [] };
  writeFileSync(join(root, '.quendry', 'project.json'), `${JSON.stringify(config, null, 2)}\n`);
  return root;
}

const minutesAgo = (minutes) => new Date(Date.now() - minutes * 60_000).toISOString();

/** The comments and tasks of the fixture; ids are fixed so that tests can find them. */
function records(store, projectId, drafts) {
  const ops = [];
  const comment = (id, screenId, status, body, minutes) =>
    ops.push({
      put: 'comments',
      record: {
        id,
        projectId,
        screenId,
        stateId: 'default',
        captureId: null,
        sourceRevision: null,
        body,
        pin: null,
        status,
        createdAt: minutesAgo(minutes),
        seq: store.nextSeq(),
      },
    });
  const batch = (id, agent, status, commentIds, minutes, extra = {}) =>
    ops.push({
      put: 'batches',
      record: {
        id,
        projectId,
        agent,
        kind: 'comments',
        status,
        commentIds,
        instruction: '',
        createdAt: minutesAgo(minutes),
        seq: store.nextSeq(),
        ...extra,
      },
    });

  comment(
    'm_ready',
    'berth',
    'ready',
    'The berth number wraps under the vessel name.\nKeep both on one line, or shorten the name.',
    180,
  );
  // Drafts until the running task below takes them.
  comment('m_sent', 'dock', 'draft', 'Arrival times should read in the harbour’s time zone.', 170);
  comment('m_working', 'manifest', 'draft', 'Group the cargo rows by hold.', 160);
  comment('m_resolved', 'dock', 'resolved', 'The empty board needs a friendlier message.', 150);
  comment('m_ghost', 'lighthouse', 'draft', 'This screen was removed from the project.', 140);
  for (let n = 1; n <= drafts; n += 1) {
    const body =
      n % 3 === 1
        ? `Draft ${n}: the header is crowded.\nMove the filter into the toolbar.\nKeep the count.`
        : `Draft ${n}: tighten the spacing between the rows.`;
    comment(`m_draft_${n}`, SCREENS[n % SCREENS.length].id, 'draft', body, 120 - (n % 120));
  }

  batch('b_done', 'codex', 'complete', ['m_resolved'], 100, {
    output: 'Read 1 comment.\nUpdated src/dock/EmptyBoard.tsx.\nDone.',
  });
  batch('b_brief', 'export', 'exported', ['m_sent'], 90, { output: '' });
  batch('b_failed', 'codex', 'failed', ['m_ready'], 60, {
    instruction: 'Keep the berth layout within one line on narrow phones.',
    error: 'Codex exited with status 1.',
    output:
      'Reading 1 comment…\nOpening src/berth/BerthRow.tsx\nerror: the test suite failed (2 of 48)\n  BerthRow › keeps the number beside the name\n  BerthRow › truncates long names',
  });
  return ops;
}

/**
 * Connects the fixture project with `drafts` more drafts beside one comment of each status, then
 * restarts the stack's engine on the seeded store. Answers the project record.
 */
export async function seedFeedbackProject(stack, { drafts = 0, folder = 'harbor-feedback' } = {}) {
  const project = await connectProject(stack.engine, makeProjectFolder(stack.base, folder));
  await stack.engine.stop();
  await seedStore(stack.dataDir, (store) => records(store, project.id, drafts));
  // A task that stays running needs a live agent: the engine fails a seeded one as stopped.
  writeFileSync(join(project.root, 'fake-agent-mode'), 'hangs');
  stack.engine = await startEngine(stack.dataDir, {
    env: { PATH: `${fakeAgentBin(['claude'])}${delimiter}${process.env.PATH}` },
  });
  const response = await stack.engine.api('/batches', {
    method: 'POST',
    body: JSON.stringify({
      projectId: project.id,
      commentIds: ['m_sent', 'm_working'],
      agent: 'claude',
      instruction: '',
      requestId: 'fixture-running',
    }),
  });
  if (!response.ok) throw new Error(`The running task was refused: ${await response.text()}`);
  return project;
}
