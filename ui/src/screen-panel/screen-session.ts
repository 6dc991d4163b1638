import { createStore, type StoreApi } from 'zustand/vanilla';
import { errorMessage } from '../lib/storage';
import type { Capture } from '../workspace/records';
import type { ScreenStateIds } from './capture-list';
import type { DraftStorage } from './draft-storage';
import {
  draftKey,
  EMPTY_DRAFT,
  parseDraft,
  pinDraft,
  typeIntoDraft,
  type CommentDraft,
  type DraftPin,
} from './drafts';

export interface HistoryPage {
  captures: Capture[];
  next: string | null;
}

export interface NewComment extends ScreenStateIds {
  body: string;
  pin: DraftPin | null;
  captureId: string | null;
  sourceRevision: string | null;
}

export interface ScreenSessionDeps {
  drafts: DraftStorage;
  getPage(ids: ScreenStateIds, before: string | null): Promise<HistoryPage>;
  getRecord(id: string): Promise<Capture>;
  postComment(comment: NewComment): Promise<unknown>;
  /** Runs a request, then refreshes the workspace; a failure shows in the error banner. */
  storeAction(request: () => Promise<unknown>): Promise<void>;
  refresh(): Promise<void>;
  reportError(message: string): void;
}

export interface ScreenSessionData {
  /** The screen state shown, or null before the first and after the last. */
  ids: ScreenStateIds | null;
  draft: CommentDraft;
  /** The capture that the Feedback tab shows, when one was chosen. */
  chosen: string | null;
  marking: boolean;
  platform: string;
  saving: boolean;
  /** Capture records loaded from the engine for this screen state. */
  loaded: Capture[];
  /** The cursor of the next older history page. */
  next: string | null;
  loading: boolean;
}

export interface ScreenSessionOperations {
  /** Starts afresh on a screen state: its stored draft, its first history page. */
  show(ids: ScreenStateIds): void;
  /** Drops whatever is still on its way for the state shown. */
  leave(): void;
  type(body: string, shown: Capture | null, previewRevision: string | null): void;
  pinAt(pin: DraftPin, shown: Capture): void;
  removePin(): void;
  choose(captureId: string | null): void;
  toggleMarking(): void;
  setPlatform(platform: string): void;
  addComment(): Promise<void>;
  loadOlder(): Promise<void>;
  /** Loads one capture into the history and chooses it; null when the state changed meanwhile. */
  loadRecord(captureId: string): Promise<Capture | null>;
}

export type ScreenSession = ScreenSessionData & ScreenSessionOperations;

/** The list with these records added, each replacing a record of the same id. */
function withRecords(list: readonly Capture[], records: readonly Capture[]): Capture[] {
  const ids = new Set(records.map((record) => record.id));
  return [...list.filter((capture) => !ids.has(capture.id)), ...records];
}

/**
 * The screen panel's working state for the screen state it shows: the draft and its stored copy,
 * the chosen capture, marking, the platform filter and the loaded capture history. A generation
 * counter drops answers that arrive for a screen state that is no longer shown.
 */
export function createScreenSession(deps: ScreenSessionDeps): StoreApi<ScreenSession> {
  return createStore<ScreenSession>()((set, get) => {
    let generation = 0;
    const current = (mine: number) => mine === generation;
    const keyOf = (ids: ScreenStateIds) => draftKey(ids.projectId, ids.screenId, ids.stateId);

    function changeDraft(draft: CommentDraft) {
      const { ids } = get();
      set({ draft });
      if (ids) deps.drafts.write(keyOf(ids), JSON.stringify(draft));
    }

    async function loadRecord(captureId: string): Promise<Capture | null> {
      const mine = generation;
      const capture = await deps.getRecord(captureId);
      if (!current(mine)) return null;
      set({ loaded: withRecords(get().loaded, [capture]), chosen: capture.id });
      return capture;
    }

    function show(ids: ScreenStateIds) {
      generation += 1;
      const mine = generation;
      const draft = parseDraft(deps.drafts.read(keyOf(ids)));
      set({
        ids,
        draft,
        chosen: draft.captureId,
        marking: false,
        platform: 'all',
        loaded: [],
        next: null,
        loading: true,
      });
      deps.getPage(ids, null).then(
        (page) => {
          // Records loaded singly meanwhile (the draft's capture) stay beside the first page.
          if (current(mine))
            set({
              loaded: withRecords(get().loaded, page.captures),
              next: page.next,
              loading: false,
            });
        },
        (failure) => {
          if (!current(mine)) return;
          set({ loading: false });
          deps.reportError(errorMessage(failure));
        },
      );
      if (draft.captureId !== null) {
        const captureId = draft.captureId;
        void deps.storeAction(() => loadRecord(captureId));
      }
    }

    async function addComment() {
      const { ids, draft, saving } = get();
      if (!ids || saving || draft.body.trim() === '') return;
      // The state may change while the comment is on its way: the posted draft is this key's.
      const key = keyOf(ids);
      set({ saving: true });
      try {
        await deps.postComment({ ...ids, ...draft });
        deps.drafts.remove(key);
        const now = get().ids;
        if (now && keyOf(now) === key) set({ draft: EMPTY_DRAFT, marking: false });
        await deps.refresh();
      } catch (failure) {
        deps.reportError(errorMessage(failure));
      } finally {
        set({ saving: false });
      }
    }

    function loadOlder(): Promise<void> {
      const { ids, next, loading } = get();
      if (!ids || next === null || loading) return Promise.resolve();
      const mine = generation;
      set({ loading: true });
      return deps.storeAction(async () => {
        try {
          const page = await deps.getPage(ids, next);
          if (current(mine))
            set({ loaded: withRecords(get().loaded, page.captures), next: page.next });
        } finally {
          if (current(mine)) set({ loading: false });
        }
      });
    }

    return {
      ids: null,
      draft: EMPTY_DRAFT,
      chosen: null,
      marking: false,
      platform: 'all',
      saving: false,
      loaded: [],
      next: null,
      loading: false,
      show,
      leave() {
        generation += 1;
        set({ ids: null, loading: false });
      },
      type(body, shown, previewRevision) {
        const draft = typeIntoDraft(get().draft, body, shown, previewRevision);
        changeDraft(draft);
        if (draft.captureId !== null) set({ chosen: draft.captureId });
      },
      pinAt(pin, shown) {
        changeDraft(pinDraft(get().draft, pin, shown));
        set({ chosen: shown.id, marking: false });
      },
      removePin() {
        changeDraft({ ...get().draft, pin: null });
      },
      choose(captureId) {
        set({ chosen: captureId });
      },
      toggleMarking() {
        set({ marking: !get().marking });
      },
      setPlatform(platform) {
        set({ platform });
      },
      addComment,
      loadOlder,
      loadRecord,
    };
  });
}
