import { describe, expect, it } from 'vitest';
import {
  createTaskHistory,
  mergeTasks,
  olderMayExist,
  type TaskKind,
  type TaskLike,
  type TaskPage,
} from './task-history';

interface Task extends TaskLike {
  status: string;
}

const task = (n: number, status = 'complete'): Task => ({
  id: `b${n}`,
  createdAt: `2026-03-01T10:${String(n).padStart(2, '0')}:00Z`,
  status,
});

/** A page request whose answer the test gives when it likes. */
interface Asked {
  kind: TaskKind;
  projectId: string;
  before: string | undefined;
  answer(page: TaskPage<Task>): void;
  fail(failure: unknown): void;
}

function pages() {
  const asked: Asked[] = [];
  const fetchPage = (kind: TaskKind, projectId: string, before: string | undefined) =>
    new Promise<TaskPage<Task>>((answer, fail) =>
      asked.push({ kind, projectId, before, answer, fail }),
    );
  return { asked, fetchPage };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('merging older pages with the snapshot', () => {
  it('joins both newest first, the snapshot winning for a shared id', () => {
    const loaded = [task(3, 'running'), task(2), task(1)];
    const snapshot = [task(5), task(3, 'cancelled'), task(4)];
    const merged = mergeTasks(loaded, snapshot);
    expect(merged.map((t) => t.id)).toEqual(['b5', 'b4', 'b3', 'b2', 'b1']);
    expect(merged.find((t) => t.id === 'b3')?.status).toBe('cancelled');
  });
});

describe('whether older tasks may exist', () => {
  it.each([
    [49, undefined, false],
    [50, undefined, true],
    [49, 'next-page', true],
    [50, 'next-page', true],
    [50, null, false],
    [0, null, false],
  ])('%i in the snapshot with cursor %s: %s', (count, cursor, expected) => {
    expect(olderMayExist(cursor, count)).toBe(expected);
  });
});

describe('loading older pages', () => {
  it('skips the first page, which repeats the snapshot, and pages on from the cursor', async () => {
    const { asked, fetchPage } = pages();
    const history = createTaskHistory(fetchPage, 'batches', 'p/1');
    const loading = history.load();
    expect(history.getState().busy).toBe(true);
    expect(asked[0]).toMatchObject({ kind: 'batches', projectId: 'p/1', before: undefined });
    asked[0].answer({ records: [task(9), task(8)], next: 'c1' });
    await settle();
    expect(asked[1].before).toBe('c1');
    asked[1].answer({ records: [task(7), task(6)], next: 'c2' });
    await loading;
    expect(history.getState()).toMatchObject({ cursor: 'c2', busy: false });
    expect(history.getState().loaded.map((t) => t.id)).toEqual(['b7', 'b6']);

    const more = history.load();
    expect(asked[2].before).toBe('c2');
    asked[2].answer({ records: [task(5)], next: null });
    await more;
    expect(history.getState().loaded.map((t) => t.id)).toEqual(['b7', 'b6', 'b5']);
    expect(history.getState().cursor).toBeNull();
    await history.load();
    expect(asked).toHaveLength(3);
  });

  it('uses the first page when the engine reports nothing older', async () => {
    const { asked, fetchPage } = pages();
    const history = createTaskHistory(fetchPage, 'jobs', 'p');
    const loading = history.load();
    asked[0].answer({ records: [task(2), task(1)], next: null });
    await loading;
    expect(asked).toHaveLength(1);
    expect(history.getState()).toMatchObject({ cursor: null, busy: false });
    expect(history.getState().loaded).toHaveLength(2);
  });

  it('ignores a load while one runs, and one without a project', async () => {
    const { asked, fetchPage } = pages();
    const history = createTaskHistory(fetchPage, 'batches', 'p');
    void history.load();
    await history.load();
    expect(asked).toHaveLength(1);
    await createTaskHistory(fetchPage, 'batches', null).load();
    expect(asked).toHaveLength(1);
  });

  it('drops an answer for the project it switched away from', async () => {
    const { asked, fetchPage } = pages();
    const history = createTaskHistory(fetchPage, 'batches', 'p');
    const loading = history.load();
    asked[0].answer({ records: [task(9)], next: 'c1' });
    await settle();
    history.setScope('batches', 'q');
    expect(history.getState()).toMatchObject({ projectId: 'q', busy: false, cursor: undefined });
    asked[1].answer({ records: [task(8)], next: 'c2' });
    await loading;
    expect(history.getState()).toMatchObject({ loaded: [], cursor: undefined, busy: false });

    const next = history.load();
    expect(asked[2]).toMatchObject({ projectId: 'q', before: undefined });
    asked[2].answer({ records: [], next: null });
    await next;
  });

  it('keeps the cursor and the records after a failed load, and can load again', async () => {
    const { asked, fetchPage } = pages();
    const history = createTaskHistory(fetchPage, 'batches', 'p');
    const first = history.load();
    asked[0].answer({ records: [task(9)], next: 'c1' });
    await settle();
    asked[1].answer({ records: [task(8)], next: 'c2' });
    await first;

    const failing = history.load();
    asked[2].fail(new Error('The engine is gone.'));
    await expect(failing).rejects.toThrow('The engine is gone.');
    expect(history.getState()).toMatchObject({ cursor: 'c2', busy: false });
    expect(history.getState().loaded.map((t) => t.id)).toEqual(['b8']);

    void history.load();
    expect(asked[3].before).toBe('c2');
  });
});
