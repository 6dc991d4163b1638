import { memo, useEffect } from 'react';
import { imageCache, imageKey } from '../images';
import type { CanvasNode } from './nodes';
import type { ThumbnailHub } from './thumbnail-hub';

export const HUB_THUMBNAIL = 56;

/**
 * Holds a background lease on a card's 56-pixel thumbnail and hands it to the hub: the images
 * that views show load first, and the budget may take these back.
 */
const CardThumbnail = memo(function CardThumbnail({
  id,
  captureId,
  hub,
}: {
  id: string;
  captureId: string;
  hub: ThumbnailHub;
}) {
  const { key } = imageKey(captureId, { thumbnail: true, width: HUB_THUMBNAIL });
  useEffect(() => {
    if (key === null) return;
    let live = true;
    const lease = imageCache.retainInBackground(key, () => {
      live = false;
      hub.set(id, null);
    });
    lease.completion.then(
      (url) => live && hub.set(id, url),
      () => {},
    );
    return () => {
      live = false;
      lease.release();
      hub.set(id, null);
    };
  }, [hub, id, key]);
  return null;
});

/** The thumbnails of every card with a capture, for the surfaces that draw cards themselves. */
export const CardThumbnails = memo(function CardThumbnails({
  nodes,
  hub,
}: {
  nodes: CanvasNode[];
  hub: ThumbnailHub;
}) {
  return nodes.map((node) =>
    node.type === 'screen' && node.data.capture ? (
      <CardThumbnail key={node.id} id={node.id} captureId={node.data.capture.id} hub={hub} />
    ) : null,
  );
});
