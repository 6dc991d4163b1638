import { describe, expect, it } from 'vitest';
import { ApiError } from '../engine';
import { createOutputFollower, shownOutput, type OutputAnswer } from './output-follower';

function outputs() {
  const asked: { id: string; answer(text: string): void; fail(failure: unknown): void }[] = [];
  const fetchOutput = (_kind: string, id: string) =>
    new Promise<string>((answer, fail) => asked.push({ id, answer, fail }));
  return { asked, fetchOutput };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('process output', () => {
  it('shows the snapshot text until the full text for the same inputs arrives', async () => {
    const { asked, fetchOutput } = outputs();
    const answers: OutputAnswer[] = [];
    const follower = createOutputFollower(fetchOutput, (answer) => answers.push(answer));
    const inputs = { kind: 'batches' as const, id: 'b1', initial: '…tail' };
    follower.show(inputs);
    expect(shownOutput(null, inputs)).toBe('…tail');
    asked[0].answer('head\n…tail');
    await settle();
    expect(shownOutput(answers[0], inputs)).toBe('head\n…tail');
    expect(shownOutput(answers[0], { ...inputs, initial: '…tail, more' })).toBe('…tail, more');
  });

  it('asks again for new inputs and drops the answers to earlier ones and after closing', async () => {
    const { asked, fetchOutput } = outputs();
    const answers: OutputAnswer[] = [];
    const follower = createOutputFollower(fetchOutput, (answer) => answers.push(answer));
    follower.show({ kind: 'batches', id: 'b1', initial: 'one' });
    follower.show({ kind: 'batches', id: 'b1', initial: 'one, two' });
    expect(asked).toHaveLength(2);
    asked[1].answer('latest');
    asked[0].answer('late');
    await settle();
    expect(answers.map((answer) => answer.text)).toEqual(['latest']);

    follower.show({ kind: 'jobs', id: 'j1', initial: '' });
    follower.close();
    asked[2].answer('after closing');
    await settle();
    expect(answers).toHaveLength(1);
  });

  it('shows a failure as its text, an engine error as "ApiError: …"', async () => {
    const { asked, fetchOutput } = outputs();
    const answers: OutputAnswer[] = [];
    const follower = createOutputFollower(fetchOutput, (answer) => answers.push(answer));
    follower.show({ kind: 'batches', id: 'gone', initial: 'old' });
    asked[0].fail(new ApiError('This agent task does not exist.', 404, 1));
    await settle();
    expect(answers[0].text).toBe('ApiError: This agent task does not exist.');
  });
});
