import { useEffect, useState } from 'react';
import { createOutputFollower, shownOutput, type OutputAnswer } from './output-follower';
import type { TaskKind } from './task-history';
import { fetchTaskOutput } from './task-requests';
import './process-output.css';

export interface ProcessOutputProps {
  kind: TaskKind;
  id: string;
  /** The record's `output` from the snapshot. */
  initial: string;
}

/**
 * A job's or agent task's output: the snapshot's text at once, then the full text, fetched again
 * whenever the record's output changes.
 */
export function ProcessOutput({ kind, id, initial }: ProcessOutputProps) {
  const [answer, setAnswer] = useState<OutputAnswer | null>(null);
  const [follower] = useState(() => createOutputFollower(fetchTaskOutput, setAnswer));
  useEffect(() => {
    follower.show({ kind, id, initial });
    return () => follower.close();
  }, [follower, kind, id, initial]);
  const text = shownOutput(answer, { kind, id, initial });
  if (text === '') return <p className="process-output-empty">No Output Recorded</p>;
  return <pre className="process-output">{text}</pre>;
}
