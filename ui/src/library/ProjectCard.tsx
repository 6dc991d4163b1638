import { FolderClosed } from 'lucide-react';
import { memo, useMemo, useRef, useState } from 'react';
import { StatusDot } from '../components/StatusDot';
import { CaptureImage } from '../images';
import { phaseLabel, useWorkspace, type Activity, type Project } from '../workspace';
import { countsLine, posterFrames } from './library-model';
import { useCardPreview } from './use-card-preview';

export interface ProjectCardProps {
  project: Project;
  onOpen(project: Project): void;
  onPreview(projectId: string, activities: Activity[]): void;
}

function Poster({
  project,
  frames,
  failed,
  arrived,
}: {
  project: Project;
  frames: ReturnType<typeof posterFrames>;
  failed: boolean;
  arrived: boolean;
}) {
  if (frames.length > 0) {
    return (
      <div className="poster">
        {frames.map((frame) => (
          <CaptureImage
            key={frame.screenId}
            className="poster-phone"
            captureId={frame.captureId}
            thumbnail
            width={300}
            alt={frame.alt}
            retryable={false}
          />
        ))}
      </div>
    );
  }
  const text = failed ? 'Preview Unavailable' : arrived ? 'No Captures' : 'Loading…';
  return (
    <div className="poster poster-empty" data-project={project.id}>
      <FolderClosed aria-hidden />
      <span>{text}</span>
    </div>
  );
}

/** One project of the library: its poster and meta lines in one button that opens it. */
export const ProjectCard = memo(function ProjectCard({
  project,
  onOpen,
  onPreview,
}: ProjectCardProps) {
  const root = useRef<HTMLDivElement>(null);
  const revision = useWorkspace((state) => state.data.revision);
  const storeRecord = useWorkspace((state) =>
    state.data.nativePreviews.find((record) => record.projectId === project.id),
  );
  const [retry, setRetry] = useState(0);
  const { preview, failed } = useCardPreview(root, project.id, revision, retry, onPreview);
  const frames = useMemo(
    () => (preview ? posterFrames(project, preview.captures) : []),
    [project, preview],
  );
  const record =
    preview?.nativePreviews.find((candidate) => candidate.projectId === project.id) ?? storeRecord;
  const phase = record?.phase ?? 'closed';

  return (
    <div className="project-card" ref={root}>
      <button
        type="button"
        className="project-card-button"
        aria-label={`Open ${project.name}`}
        onClick={() => onOpen(project)}
      >
        <Poster project={project} frames={frames} failed={failed} arrived={preview !== null} />
        <span className="project-card-meta">
          <span className="project-card-name">{project.name}</span>
          <span className="project-card-line project-card-status">
            <StatusDot status={phase} />
            {project.imported ? 'Snapshot' : phaseLabel(phase)}
          </span>
          <span
            className={`project-card-line${project.root ? ' project-card-root' : ''}`}
            title={project.root || undefined}
          >
            {project.root || 'Imported Snapshot'}
          </span>
          <span className="project-card-line">{countsLine(project)}</span>
        </span>
      </button>
      {failed && (
        <button
          type="button"
          className="button project-card-retry"
          onClick={() => setRetry((n) => n + 1)}
        >
          Retry Preview
        </button>
      )}
    </div>
  );
});
