import type { TaskKind } from './task-history';

export interface OutputInputs {
  kind: TaskKind;
  id: string;
  /** The record's output as the snapshot carries it, shown until the full text arrives. */
  initial: string;
}

export interface OutputAnswer {
  inputs: OutputInputs;
  text: string;
}

export interface OutputFollower {
  /** Asks for the full output of these inputs; an answer for earlier inputs is dropped. */
  show(inputs: OutputInputs): void;
  /** Drops whatever answer is still on its way. */
  close(): void;
}

/**
 * Fetches a process's full output for whatever the view shows now. A failure becomes the text
 * shown in its place, "ApiError: {message}" for an engine error.
 */
export function createOutputFollower(
  fetchOutput: (kind: TaskKind, id: string) => Promise<string>,
  onAnswer: (answer: OutputAnswer) => void,
): OutputFollower {
  let generation = 0;
  return {
    show(inputs) {
      generation += 1;
      const mine = generation;
      fetchOutput(inputs.kind, inputs.id).then(
        (text) => mine === generation && onAnswer({ inputs, text }),
        (failure: unknown) => mine === generation && onAnswer({ inputs, text: String(failure) }),
      );
    },
    close() {
      generation += 1;
    },
  };
}

/** The text to show: the answer fetched for these very inputs, else the snapshot's text. */
export function shownOutput(answer: OutputAnswer | null, inputs: OutputInputs): string {
  const current =
    answer !== null &&
    answer.inputs.kind === inputs.kind &&
    answer.inputs.id === inputs.id &&
    answer.inputs.initial === inputs.initial;
  return current ? answer.text : inputs.initial;
}
