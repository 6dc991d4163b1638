// The lines of the store's files: journal entries {rev, ops} and state records
// {c, r} after a {revision} header. Each parser answers null for a damaged line.
import { COLLECTIONS } from './files.mjs';

const KNOWN = new Set(COLLECTIONS);

const isRecord = (value) => value !== null && typeof value === 'object' && typeof value.id === 'string';

function isOp(op) {
  if (op === null || typeof op !== 'object') return false;
  if (op.put !== undefined) return KNOWN.has(op.put) && isRecord(op.record);
  return KNOWN.has(op.del) && typeof op.id === 'string';
}

function parse(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export function parseJournalLine(text) {
  const entry = parse(text);
  if (!entry || !Number.isInteger(entry.rev) || entry.rev < 1 || !Array.isArray(entry.ops)) return null;
  return entry.ops.every(isOp) ? entry : null;
}

export function parseStateHeader(text) {
  const header = parse(text);
  return header && Number.isInteger(header.revision) && header.revision >= 0 ? header : null;
}

export function parseStateLine(text) {
  const line = parse(text);
  return line && KNOWN.has(line.c) && isRecord(line.r) ? line : null;
}
