import { useEffect, useRef, useState } from 'react';
import { errorMessage } from '../lib/storage';
import { workspaceStore } from '../workspace';
import { useFocusAfterBusy } from './use-focus-after-busy';

/**
 * One hand-off attempt at a time for a dialog: "Sending…" while it runs, its error on the error
 * line, the brief it answers, or `onLive` once a live agent has the task. An attempt answering
 * undefined was ignored. A failure after the dialog closed goes to the error banner, the one
 * place left to say it.
 */
export function useHandOffRun(onLive: () => void) {
  const [sending, setSending] = useState(false);
  const [error, setError] = useState('');
  const [brief, setBrief] = useState<string | null>(null);
  const primary = useRef<HTMLButtonElement>(null);
  useFocusAfterBusy(sending, primary);
  const open = useRef(true);
  useEffect(() => {
    // Set here too: a development build mounts every effect twice, the cleanup in between.
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  const run = async (attempt: () => Promise<string | null | undefined>) => {
    setSending(true);
    setError('');
    try {
      const text = await attempt();
      if (text === undefined || !open.current) return;
      if (text === null) onLive();
      else setBrief(text);
    } catch (failure) {
      if (open.current) setError(errorMessage(failure));
      else workspaceStore.getState().update({ error: errorMessage(failure) });
    } finally {
      if (open.current) setSending(false);
    }
  };
  return { sending, error, brief, primary, run };
}
