import { useMemo } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { TabRow, type Tab } from '../components/TabRow';
import { useWorkspace, workspaceStore } from '../workspace';
import type { CanvasFilter, Screen } from '../workspace/records';
import { directoryCounts } from './directory-model';

/** The canvas filter with its counts; the directory's own list is never filtered by it. */
export function FilterTabs({ projectId, screens }: { projectId: string; screens: Screen[] }) {
  const { filter, captures, comments } = useWorkspace(
    useShallow((state) => ({
      filter: state.filter,
      captures: state.data.captures,
      comments: state.data.comments,
    })),
  );
  const counts = useMemo(
    () => directoryCounts(projectId, screens, captures, comments),
    [projectId, screens, captures, comments],
  );
  const tabs: Tab<CanvasFilter>[] = [
    { value: 'all', label: 'All', count: counts.all },
    { value: 'changed', label: 'Changed', count: counts.changed },
    { value: 'feedback', label: 'Feedback', count: counts.feedback },
    { value: 'stale', label: 'Needs Capture', count: counts.stale },
  ];
  return (
    <div className="directory-filters">
      <TabRow
        label="Canvas Filter"
        tabs={tabs}
        selected={filter}
        onSelect={(value) => workspaceStore.getState().update({ filter: value })}
      />
    </div>
  );
}
