import test from 'node:test';
import assert from 'node:assert/strict';
import { pageOrdered, encodeCursor } from '../src/history.mjs';

// pageOrdered takes records in seq order, as these are.
test('pages run newest first with URL-safe cursors until next is null', () => {
  const records = Array.from({ length: 45 }, (_, i) => ({ id: `r${i + 1}`, seq: i + 1 }));
  const seen = [];
  let cursor = null;
  let pages = 0;
  do {
    const page = pageOrdered(records, cursor, 20);
    seen.push(...page.records.map((r) => r.seq));
    if (page.next !== null) assert.match(page.next, /^[A-Za-z0-9_-]+$/);
    cursor = page.next;
    pages += 1;
  } while (cursor !== null);
  assert.equal(pages, 3);
  assert.deepEqual(seen, records.map((r) => r.seq).reverse());
  assert.deepEqual(pageOrdered(records.slice(0, 20), null, 20).next, null, 'an exactly full page has no next');
  assert.deepEqual(pageOrdered(records, encodeCursor(1), 20), { records: [], next: null });
  for (const bad of ['!!', 'eDE', encodeCursor('x'), 'a'.repeat(50)]) {
    assert.throws(() => pageOrdered(records, bad, 20), { status: 400 }, bad);
  }
});
