import { X } from 'lucide-react';
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import { LoadOlderTasks, useTaskHistory } from '../feedback';
import { useWorkspace, workspaceStore, type Project } from '../workspace';
import {
  newestTasks,
  projectActivities,
  projectJobs,
  projectNativePreview,
} from './activity-model';
import { AgentTaskCard } from './AgentTaskCard';
import { JobCard } from './JobCard';
import { NativeCanvasCard } from './NativeCanvasCard';
import { RecentActivity } from './RecentActivity';
import '../components/side-panel.css';
import '../feedback/feedback-panel.css';
import '../feedback/process-output.css';
import './activity.css';

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="activity-section" aria-label={title}>
      <h3 className="activity-section-heading">{title}</h3>
      {children}
    </section>
  );
}

/** What the engine is doing for the project: live canvas, captures, agent tasks, activity. */
export function ActivityPanel({ project }: { project: Project }) {
  const batches = useWorkspace((state) => state.data.batches);
  const jobs = useWorkspace((state) => state.data.jobs);
  const activities = useWorkspace((state) => state.data.activities);
  const nativePreviews = useWorkspace((state) => state.data.nativePreviews);
  const projectId = project.id;
  const nativePreview = useMemo(
    () => projectNativePreview(nativePreviews, projectId),
    [nativePreviews, projectId],
  );
  const snapshotJobs = useMemo(() => projectJobs(jobs, projectId), [jobs, projectId]);
  const tasks = useMemo(() => newestTasks(batches, projectId), [batches, projectId]);
  const recent = useMemo(() => projectActivities(activities, projectId), [activities, projectId]);
  const jobHistory = useTaskHistory('jobs', projectId, snapshotJobs);
  const [openTask, setOpenTask] = useState<string | null>(null);
  const onToggle = useCallback(
    (id: string) => setOpenTask((current) => (current === id ? null : id)),
    [],
  );

  return (
    <section className="side-panel activity-panel" aria-label="Activity">
      <header className="feedback-panel-head">
        <h2 className="feedback-panel-heading">Activity</h2>
        <button
          type="button"
          className="button button-ghost button-icon"
          aria-label="Close Activity"
          title="Close"
          onClick={() => workspaceStore.getState().update({ panel: null })}
        >
          <X aria-hidden />
        </button>
      </header>
      <div className="activity-panel-body">
        {nativePreview && (
          <Section title="Native Canvas">
            <NativeCanvasCard key={projectId} record={nativePreview} />
          </Section>
        )}
        {jobHistory.records.length > 0 && (
          <Section title="Captures">
            <ol className="task-list">
              {jobHistory.records.map((job) => (
                <JobCard key={job.id} job={job} />
              ))}
            </ol>
            <LoadOlderTasks history={jobHistory} />
          </Section>
        )}
        {tasks.length > 0 && (
          <Section title="Agent Tasks">
            <ol className="task-list">
              {tasks.map((batch) => (
                <AgentTaskCard
                  key={batch.id}
                  batch={batch}
                  open={batch.id === openTask}
                  onToggle={onToggle}
                />
              ))}
            </ol>
          </Section>
        )}
        <Section title="Recent Activity">
          <RecentActivity activities={recent} />
        </Section>
      </div>
    </section>
  );
}
