import { useEffect, useState } from 'react';
import { errorMessage } from '../lib/storage';
import { CHECKING, type ToolsState } from './agent-rules';
import { fetchAvailableTools } from './requests';

/** The installed agents, asked once per dialog and project; a late answer for another is dropped. */
export function useTools(projectId: string): ToolsState {
  const [answer, setAnswer] = useState<{ projectId: string; tools: ToolsState } | null>(null);
  useEffect(() => {
    let current = true;
    fetchAvailableTools().then(
      (available) => current && setAnswer({ projectId, tools: { status: 'known', available } }),
      (failure) =>
        current &&
        setAnswer({ projectId, tools: { status: 'failed', message: errorMessage(failure) } }),
    );
    return () => {
      current = false;
    };
  }, [projectId]);
  return answer?.projectId === projectId ? answer.tools : CHECKING;
}
