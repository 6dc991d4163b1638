import { BaseEdge, getBezierPath, Position, useInternalNode, type EdgeProps } from '@xyflow/react';
import { memo } from 'react';
import { linkEnds } from './link-ends';
import type { LinkEdge } from './nodes';

/**
 * A connection drawn from its nodes' declared connection points, so that its path stays the
 * same string while cards come into and leave the view.
 */
function LinkPathView({
  source,
  target,
  style,
  label,
  labelStyle,
  labelShowBg,
  labelBgStyle,
  labelBgPadding,
  labelBgBorderRadius,
  interactionWidth,
}: EdgeProps<LinkEdge>) {
  const ends = linkEnds(useInternalNode(source), useInternalNode(target));
  if (!ends) return null;
  const [path, labelX, labelY] = getBezierPath({
    ...ends,
    sourcePosition: Position.Right,
    targetPosition: Position.Left,
  });
  return (
    <BaseEdge
      path={path}
      labelX={labelX}
      labelY={labelY}
      style={style}
      label={label}
      labelStyle={labelStyle}
      labelShowBg={labelShowBg}
      labelBgStyle={labelBgStyle}
      labelBgPadding={labelBgPadding}
      labelBgBorderRadius={labelBgBorderRadius}
      interactionWidth={interactionWidth}
    />
  );
}

export const LinkPath = memo(LinkPathView);
