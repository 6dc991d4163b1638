import { ReactFlowProvider } from '@xyflow/react';
import '@xyflow/react/dist/base.css';
import { useWorkspace } from '../workspace';
import type { Project } from '../workspace/records';
import { CanvasView } from './CanvasView';
import './canvas.css';

/**
 * The screen canvas of the workspace page. Each project gets a fresh canvas context, so that
 * switching projects starts over with that project's options and viewport.
 */
export function ScreenCanvas({ project }: { project: Project }) {
  const ready = useWorkspace(
    (state) => state.loaded && state.workspaceProjectId === state.projectId,
  );
  if (!ready) {
    return (
      <div className="canvas-loading" role="status">
        Loading Screens
      </div>
    );
  }
  return (
    <ReactFlowProvider key={project.id}>
      <CanvasView project={project} />
    </ReactFlowProvider>
  );
}
