import { describe, expect, it, vi } from 'vitest';
import type { Capture } from '../workspace/records';
import type { ScreenStateIds } from './capture-list';
import type { DraftStorage } from './draft-storage';
import { draftKey } from './drafts';
import { createScreenSession, type HistoryPage, type NewComment } from './screen-session';
import { captureRecord } from './test-captures';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

/** A session whose engine answers the test releases one by one. */
function sessionWith(stored: Record<string, string> = {}) {
  const values = new Map(Object.entries(stored));
  const drafts: DraftStorage = {
    read: (key) => values.get(key) ?? null,
    write: (key, value) => void values.set(key, value),
    remove: (key) => void values.delete(key),
  };
  const pages: {
    ids: ScreenStateIds;
    before: string | null;
    answer: ReturnType<typeof deferred<HistoryPage>>;
  }[] = [];
  const records: { id: string; answer: ReturnType<typeof deferred<Capture>> }[] = [];
  const posts: { comment: NewComment; answer: ReturnType<typeof deferred<unknown>> }[] = [];
  const errors: string[] = [];
  const session = createScreenSession({
    drafts,
    getPage(ids, before) {
      const answer = deferred<HistoryPage>();
      pages.push({ ids, before, answer });
      return answer.promise;
    },
    getRecord(id) {
      const answer = deferred<Capture>();
      records.push({ id, answer });
      return answer.promise;
    },
    postComment(comment) {
      const answer = deferred<unknown>();
      posts.push({ comment, answer });
      return answer.promise;
    },
    async storeAction(request) {
      try {
        await request();
      } catch (failure) {
        errors.push((failure as Error).message);
      }
    },
    refresh: vi.fn(async () => {}),
    reportError: (message) => void errors.push(message),
  });
  return { session, values, pages, records, posts, errors };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const home = { projectId: 'p', screenId: 'home', stateId: 'default' };
const homeEmpty = { ...home, stateId: 'empty' };
const homeKey = draftKey('p', 'home', 'default');

describe('screen session', () => {
  it('reads the stored draft on showing a state, chooses its capture and loads that record', async () => {
    const { session, records, pages } = sessionWith({
      [homeKey]: '{"body":"Hi","pin":null,"captureId":"c1","sourceRevision":"r1"}',
    });
    session.getState().show(home);
    expect(session.getState()).toMatchObject({
      draft: { body: 'Hi', captureId: 'c1' },
      chosen: 'c1',
      loading: true,
    });
    expect(pages[0]).toMatchObject({ ids: home, before: null });
    expect(records.map((record) => record.id)).toEqual(['c1']);
  });

  it("keeps the draft's singly loaded record when the first page lands after it", async () => {
    const { session, records, pages } = sessionWith({
      [homeKey]: '{"body":"Hi","captureId":"old"}',
    });
    session.getState().show(home);
    records[0].answer.resolve(captureRecord('old', { createdAt: '2026-01-01T00:00:00Z' }));
    await flush();
    pages[0].answer.resolve({ captures: [captureRecord('new')], next: 'cursor-1' });
    await flush();
    expect(
      session
        .getState()
        .loaded.map((capture) => capture.id)
        .sort(),
    ).toEqual(['new', 'old']);
    expect(session.getState()).toMatchObject({ chosen: 'old', next: 'cursor-1', loading: false });
  });

  it('drops answers that arrive for a state no longer shown', async () => {
    const { session, pages } = sessionWith();
    session.getState().show(home);
    session.getState().show(homeEmpty);
    pages[0].answer.resolve({ captures: [captureRecord('stale')], next: 'x' });
    await flush();
    expect(session.getState()).toMatchObject({ loaded: [], next: null, loading: true });
    pages[1].answer.resolve({
      captures: [captureRecord('fresh', { stateId: 'empty' })],
      next: null,
    });
    await flush();
    expect(session.getState().loaded.map((capture) => capture.id)).toEqual(['fresh']);
  });

  it('appends older pages, and keeps the cursor for another try when one fails', async () => {
    const { session, pages, errors } = sessionWith();
    session.getState().show(home);
    pages[0].answer.resolve({ captures: [captureRecord('c3')], next: 'cursor-1' });
    await flush();

    const failing = session.getState().loadOlder();
    expect(session.getState().loading).toBe(true);
    session.getState().loadOlder();
    expect(pages).toHaveLength(2);
    pages[1].answer.reject(new Error('The engine is busy.'));
    await failing;
    expect(errors).toEqual(['The engine is busy.']);
    expect(session.getState()).toMatchObject({ next: 'cursor-1', loading: false });

    const loading = session.getState().loadOlder();
    expect(pages[2].before).toBe('cursor-1');
    pages[2].answer.resolve({ captures: [captureRecord('c2'), captureRecord('c1')], next: null });
    await loading;
    expect(session.getState().loaded.map((capture) => capture.id)).toEqual(['c3', 'c2', 'c1']);
    expect(session.getState().next).toBeNull();
  });

  it('posts the draft of the state it was written on, even when the state changes meanwhile', async () => {
    const emptyKey = draftKey('p', 'home', 'empty');
    const { session, values, posts } = sessionWith({ [emptyKey]: '{"body":"Other state"}' });
    session.getState().show(home);
    session.getState().type('Move the button', captureRecord('c1'), null);
    const adding = session.getState().addComment();
    session.getState().show(homeEmpty);
    expect(posts[0].comment).toMatchObject({ stateId: 'default', body: 'Move the button' });

    posts[0].answer.resolve({});
    await adding;
    expect(values.has(homeKey)).toBe(false);
    expect(values.get(emptyKey)).toBe('{"body":"Other state"}');
    expect(session.getState().draft.body).toBe('Other state');
  });

  it('empties the draft and forgets its key after a post, and keeps both after a failure', async () => {
    const { session, values, posts, errors } = sessionWith();
    session.getState().show(home);
    session.getState().type('Move it', null, 'preview');
    const failing = session.getState().addComment();
    expect(session.getState().saving).toBe(true);
    posts[0].answer.reject(new Error('body: must not be empty.'));
    await failing;
    expect(errors).toEqual(['body: must not be empty.']);
    expect(session.getState()).toMatchObject({ saving: false, draft: { body: 'Move it' } });
    expect(values.has(homeKey)).toBe(true);

    const adding = session.getState().addComment();
    posts[1].answer.resolve({});
    await adding;
    expect(session.getState().draft.body).toBe('');
    expect(values.has(homeKey)).toBe(false);
  });

  it('sends nothing while the body is blank', async () => {
    const { session, posts } = sessionWith();
    session.getState().show(home);
    session.getState().type('   ', null, null);
    await session.getState().addComment();
    expect(posts).toHaveLength(0);
  });
});
