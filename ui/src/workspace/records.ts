import type { z } from 'zod';
import type {
  activitySchema,
  batchSchema,
  captureSchema,
  commandSchema,
  commentSchema,
  edgeSchema,
  jobSchema,
  nativePreviewSchema,
  pointSchema,
  projectConfigSchema,
  projectSchema,
  screenSchema,
  sessionSchema,
  snapshotSchema,
  stateSchema,
} from './schemas';

export type Point = z.infer<typeof pointSchema>;
export type ScreenState = z.infer<typeof stateSchema>;
export type Screen = z.infer<typeof screenSchema>;
export type Edge = z.infer<typeof edgeSchema>;
export type Command = z.infer<typeof commandSchema>;
export type ProjectConfig = z.infer<typeof projectConfigSchema>;
export type Project = z.infer<typeof projectSchema>;
export type Capture = z.infer<typeof captureSchema>;
export type Comment = z.infer<typeof commentSchema>;
export type Batch = z.infer<typeof batchSchema>;
export type Job = z.infer<typeof jobSchema>;
export type Activity = z.infer<typeof activitySchema>;
export type Session = z.infer<typeof sessionSchema>;
export type NativePreview = z.infer<typeof nativePreviewSchema>;
export type WorkspaceSnapshot = z.infer<typeof snapshotSchema>;

export type Panel = 'screen' | 'feedback' | 'activity';
export type CanvasFilter = 'all' | 'changed' | 'stale' | 'feedback';
export type InspectorTab = 'States' | 'Flow' | 'Feedback' | 'Source';

export interface Comparison {
  before: Capture;
  after: Capture;
}

/** The six fields of view state that are stored per project. */
export interface ViewState {
  selectedScreen: string | null;
  selectedState: string;
  panel: Panel | null;
  search: string;
  filter: CanvasFilter;
  inspectorTab: InspectorTab;
}
