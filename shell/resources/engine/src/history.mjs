// Newest-first paging over records that carry a growing "seq". Cursors are
// opaque, URL-safe texts that name the last record of the previous page.
import { badRequest } from './errors.mjs';

export function encodeCursor(seq) {
  return Buffer.from(`s${seq}`).toString('base64url');
}

export function decodeCursor(cursor) {
  if (cursor === null || cursor === undefined || cursor === '') return Infinity;
  const decoded = /^[A-Za-z0-9_-]{1,40}$/.test(cursor) ? Buffer.from(cursor, 'base64url').toString() : '';
  const match = /^s(\d{1,15})$/.exec(decoded);
  if (!match) throw badRequest('before: This page cursor is not valid. Reload the list.');
  return Number(match[1]);
}

/** Answers {records, next}: up to `size` records older than the cursor. */
export function pageNewestFirst(records, cursor, size) {
  const before = decodeCursor(cursor);
  const older = records.filter((record) => record.seq < before).sort((a, b) => b.seq - a.seq);
  const page = older.slice(0, size);
  const next = older.length > size ? encodeCursor(page[page.length - 1].seq) : null;
  return { records: page, next };
}

/** Where a record with this seq stands in a list ordered by seq: the first entry not below it. */
export function seqPosition(list, seq) {
  let low = 0;
  let high = list.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (list[middle].seq < seq) low = middle + 1;
    else high = middle;
  }
  return low;
}

/** As pageNewestFirst, for records already ordered by seq, oldest first: no walk over the whole list. */
export function pageOrdered(ascending, cursor, size) {
  const end = seqPosition(ascending, decodeCursor(cursor));
  const records = ascending.slice(Math.max(0, end - size), end).reverse();
  const next = end > size ? encodeCursor(records[records.length - 1].seq) : null;
  return { records, next };
}
