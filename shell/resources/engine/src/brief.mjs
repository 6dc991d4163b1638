// The text brief of an agent task: what the agent (or whoever the user hands
// it to) needs to act on the feedback. Pure: the caller supplies the records.
import { setupSection } from './setup-brief.mjs';
import { clean } from './control-text.mjs';

const percent = (fraction) => `${Math.round(fraction * 1000) / 10}%`;

function commentSection(comment, index, project, imagePath) {
  const screen = project.config.screens.find((s) => s.id === comment.screenId);
  const state = screen?.states.find((s) => s.id === comment.stateId);
  const files = screen?.files ?? [];
  return [
    `### ${index + 1}. ${comment.screenId} · ${screen?.title ?? comment.screenId}`,
    '',
    `- Comment: ${comment.id}`,
    `- State: ${state ? `${state.name} (${comment.stateId})` : comment.stateId}`,
    `- Pin: ${comment.pin ? `${percent(comment.pin.x)} from the left, ${percent(comment.pin.y)} from the top` : 'none, the comment is about the whole screen'}`,
    `- Capture image: ${comment.captureId ? imagePath(comment.captureId) : 'none'}`,
    `- Source files: ${files.length > 0 ? files.join(', ') : 'none listed'}`,
    '',
    comment.body,
    '',
  ].join('\n');
}

function reporting(kind) {
  const comments = kind !== 'setup';
  return [
    '## Reporting back',
    '',
    'The command `orvel-task` is on your PATH for this task:',
    '',
    `- \`orvel-task show\` prints this task${comments ? ' and its comments' : ''} as JSON.`,
    ...(comments
      ? [
          '- `orvel-task comment ID in-progress` when you start on a comment, `orvel-task comment ID ready` once it is done.',
        ]
      : []),
    '- `orvel-task say TEXT` posts a short progress note to the activity feed.',
    '',
    ...(comments
      ? ['Mark each comment as you go. Comments you leave unmarked become ready when you finish successfully.', '']
      : []),
  ].join('\n');
}

const BY_HAND = [
  '## When you are done',
  '',
  'Tell the user which comments are done, so that they can mark them in Quendry.',
  '',
].join('\n');

/**
 * The brief of a batch. `comments` are the batch's comment records in its
 * order; `imagePath(captureId)` is where a capture's image is stored. A brief
 * is pasted by hand, into terminals too: control sequences from the project's
 * files or the comments (a bracketed paste's end, say) do not survive into it.
 */
export function buildBrief(parts) {
  return clean(briefText(parts));
}

function briefText({ batch, project, comments, imagePath }) {
  const live = batch.agent !== 'export';
  const head = [
    batch.kind === 'setup' ? '# Quendry setup task' : '# Quendry feedback task',
    '',
    `Project: ${project.name}`,
    `Folder: ${project.root || 'Imported Snapshot'}`,
    `Task: ${batch.id}`,
    '',
    '## Instruction',
    '',
    batch.instruction.trim() || 'No further instruction.',
    '',
  ].join('\n');
  const end = live ? reporting(batch.kind) : BY_HAND;
  if (batch.kind === 'setup') return [head, setupSection(project), end].join('\n');
  const feedback = [
    `## Feedback (${comments.length} comment${comments.length === 1 ? '' : 's'})`,
    '',
    'Each comment was written on a screen of the app in one of its states. A pin gives the point on the capture',
    'image that the comment is about, in percent of its width and height.',
    '',
    ...comments.map((comment, i) => commentSection(comment, i, project, imagePath)),
  ].join('\n');
  return [head, feedback, end].join('\n');
}
