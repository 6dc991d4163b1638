import { memo, useEffect } from 'react';
import { imageKey, useCaptureImage } from '../images';
import type { CanvasNode } from './nodes';
import type { ThumbnailHub } from './thumbnail-hub';

export const HUB_THUMBNAIL = 56;

/** Holds the lease on a card's 56-pixel thumbnail and hands it to the hub. */
const CardThumbnail = memo(function CardThumbnail({
  id,
  captureId,
  hub,
}: {
  id: string;
  captureId: string;
  hub: ThumbnailHub;
}) {
  const { key, identity } = imageKey(captureId, { thumbnail: true, width: HUB_THUMBNAIL });
  const { url } = useCaptureImage(key, identity, true);
  useEffect(() => hub.set(id, url), [hub, id, url]);
  useEffect(() => () => hub.set(id, null), [hub, id]);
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
