import { selectedDrafts } from '../workspace/labels';
import type {
  Comment,
  Job,
  NativePreview,
  Project,
  Screen,
  WorkspaceSnapshot,
} from '../workspace/records';

export interface ProjectView {
  project: Project | null;
  screens: Screen[];
  openComments: Comment[];
  selectedDrafts: string[];
  activeJobs: Job[];
  nativePreview: NativePreview | null;
  nativeBuilding: boolean;
}

const ACTIVE_JOB = new Set(['queued', 'building', 'capturing']);
const BUILDING_PHASE = new Set(['queued', 'building', 'launching']);

/** The lists of the snapshot that the shell's view reads. */
export type ProjectViewLists = Pick<
  WorkspaceSnapshot,
  'projects' | 'screens' | 'comments' | 'jobs' | 'nativePreviews'
>;

/** What the shell shows about the current project, derived from the store. */
export function projectView(
  data: ProjectViewLists,
  projectId: string | null,
  selectedComments: readonly string[],
): ProjectView {
  const project = data.projects.find((candidate) => candidate.id === projectId) ?? null;
  const ofProject = <T extends { projectId: string }>(list: readonly T[]) =>
    project ? list.filter((item) => item.projectId === project.id) : [];
  const openComments = ofProject(data.comments).filter((comment) => comment.status !== 'resolved');
  const nativePreview = ofProject(data.nativePreviews)[0] ?? null;
  return {
    project,
    screens: ofProject(data.screens),
    openComments,
    selectedDrafts: selectedDrafts(openComments, selectedComments),
    activeJobs: ofProject(data.jobs).filter((job) => ACTIVE_JOB.has(job.status)),
    nativePreview,
    nativeBuilding: nativePreview !== null && BUILDING_PHASE.has(nativePreview.phase),
  };
}
