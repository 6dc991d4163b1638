import { MAX_SEND, screenLabels, type Comment, type Screen } from '../workspace';

export type CommentTab = 'Drafts' | 'Sent' | 'Resolved';
export type FeedbackTab = CommentTab | 'Tasks';

export const FEEDBACK_TABS: readonly FeedbackTab[] = ['Drafts', 'Sent', 'Resolved', 'Tasks'];

/** Drafts wait to be sent, resolved is done, and every other status is with an agent. */
export function commentTab(status: string): CommentTab {
  if (status === 'draft') return 'Drafts';
  if (status === 'resolved') return 'Resolved';
  return 'Sent';
}

export interface FeedbackLists {
  tabs: Record<CommentTab, Comment[]>;
  /** The project's drafts, for lookups while ticking. */
  draftIds: ReadonlySet<string>;
}

/** A project's comments by tab, each in snapshot order. */
export function feedbackLists(comments: readonly Comment[], projectId: string): FeedbackLists {
  const tabs: Record<CommentTab, Comment[]> = { Drafts: [], Sent: [], Resolved: [] };
  for (const comment of comments) {
    if (comment.projectId === projectId) tabs[commentTab(comment.status)].push(comment);
  }
  return { tabs, draftIds: new Set(tabs.Drafts.map((comment) => comment.id)) };
}

/** The ticked ids that are drafts of this project, in the order ticked. */
export function selectedDraftIds(
  selected: readonly string[],
  draftIds: ReadonlySet<string>,
): string[] {
  return selected.filter((id) => draftIds.has(id));
}

/** "Select All Drafts": empties the selection when every draft is ticked, else ticks them all. */
export function toggleAllDrafts(drafts: readonly Comment[], ticked: readonly string[]): string[] {
  return ticked.length === drafts.length ? [] : drafts.map((comment) => comment.id);
}

/** Ticking appends to the project's ticked drafts and unticking removes; other ids fall away. */
export function tickDraft(ticked: readonly string[], id: string, on: boolean): string[] {
  const rest = ticked.filter((candidate) => candidate !== id);
  return on ? [...rest, id] : rest;
}

export interface SendFooter {
  ids: string[];
  label: string;
}

/** The footer's hand-off: the first ticked drafts one hand-off takes, in the order ticked. */
export function sendFooter(ticked: readonly string[]): SendFooter | null {
  if (ticked.length === 0) return null;
  const ids = ticked.slice(0, MAX_SEND);
  const label =
    ticked.length > MAX_SEND ? `Send ${ids.length} of ${ticked.length}` : `Send ${ids.length}`;
  return { ids, label };
}

export interface ScreenLink {
  code: string;
  title: string;
  /** False when the screen is not in the snapshot: the link is shown as plain text. */
  known: boolean;
}

/** Each screen's code and title, by id. */
export function screenLinks(screens: readonly Screen[]): Map<string, ScreenLink> {
  const labels = screenLabels(screens);
  return new Map(
    screens.map((screen, index) => [
      screen.id,
      { code: labels[index].displayCode, title: labels[index].displayTitle, known: true },
    ]),
  );
}

/** A screen missing from the snapshot shows its id in place of the title and no code. */
export function screenLinkOf(links: ReadonlyMap<string, ScreenLink>, screenId: string): ScreenLink {
  return links.get(screenId) ?? { code: '', title: screenId, known: false };
}
