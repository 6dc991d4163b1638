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

/**
 * Answers {records, next}: up to `size` records older than the cursor, newest first, from records
 * kept in seq order (oldest first), so a page is a slice and never a walk over the whole list.
 */
export function pageOrdered(ascending, cursor, size) {
  const end = seqPosition(ascending, decodeCursor(cursor));
  const records = ascending.slice(Math.max(0, end - size), end).reverse();
  const next = end > size ? encodeCursor(records[records.length - 1].seq) : null;
  return { records, next };
}
