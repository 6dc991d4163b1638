import crypto from 'node:crypto';
import { nowIso } from './records.mjs';

const KEEP_PER_PROJECT = 500;

/** Store operations that add one activity and drop the project's oldest beyond the limit. */
export function activityOps(store, projectId, kind, message) {
  const ops = [
    {
      put: 'activities',
      record: {
        id: `a_${crypto.randomBytes(8).toString('hex')}`,
        projectId,
        kind,
        message,
        createdAt: nowIso(),
        seq: store.nextSeq(),
      },
    },
  ];
  const own = [...store.values('activities')].filter((a) => a.projectId === projectId);
  if (own.length >= KEEP_PER_PROJECT) {
    own.sort((a, b) => a.seq - b.seq);
    for (const old of own.slice(0, own.length - KEEP_PER_PROJECT + 1)) ops.push({ del: 'activities', id: old.id });
  }
  return ops;
}

export function plural(count, word) {
  return `${count} ${word}${count === 1 ? '' : 's'}`;
}
