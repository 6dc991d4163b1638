import { MiniMap, useNodesStore, type MiniMapNodeProps, type NodesStore } from '@xyflow/react';
import { memo } from 'react';
import { imageKey, useCaptureImage } from '../images';
import type { CanvasNode } from './nodes';

const MINIMAP_THUMBNAIL = 56;

function nodeClass(node: CanvasNode): string {
  if (node.type === 'region') return 'minimap-region';
  return node.selected ? 'minimap-card minimap-card-selected' : 'minimap-card';
}

const captureOf = (id: string) => (state: NodesStore) => {
  const node = state.nodeLookup.get(id)?.internals.userNode as CanvasNode | undefined;
  return node?.type === 'screen' ? (node.data.capture?.id ?? null) : null;
};

/** A card in the minimap: its rectangle, its 56-pixel thumbnail when it has one, no placeholder. */
const MinimapNode = memo(function MinimapNode({
  id,
  x,
  y,
  width,
  height,
  className,
  selected,
  shapeRendering,
}: MiniMapNodeProps) {
  const captureId = useNodesStore(captureOf(id));
  const { key, identity } = imageKey(captureId, { thumbnail: true, width: MINIMAP_THUMBNAIL });
  const { url } = useCaptureImage(key, identity, true);
  return (
    <g className={className}>
      <rect x={x} y={y} width={width} height={height} shapeRendering={shapeRendering} />
      {url && (
        <image
          href={url}
          x={x}
          y={y}
          width={width}
          height={height}
          preserveAspectRatio="xMidYMin slice"
        />
      )}
      {selected && (
        <rect
          className="minimap-outline"
          x={x}
          y={y}
          width={width}
          height={height}
          vectorEffect="non-scaling-stroke"
        />
      )}
    </g>
  );
});

export function Minimap() {
  return (
    <MiniMap<CanvasNode>
      className="canvas-minimap"
      position="bottom-right"
      pannable
      zoomable
      nodeClassName={nodeClass}
      nodeComponent={MinimapNode}
      nodeBorderRadius={0}
      bgColor="transparent"
      maskColor="var(--scrim)"
      ariaLabel="Minimap"
      width={240}
      height={150}
    />
  );
}
