import { engineJson, enginePath } from '../engine';
import { storeAction } from '../workspace';

/** Resolves a comment or reopens it as a draft; the refresh that follows brings the new status. */
export function setCommentStatus(id: string, status: 'resolved' | 'draft'): Promise<void> {
  return storeAction(() => engineJson(enginePath`/comments/${id}`, { status }, 'PATCH'));
}
