import { BaseEdge, useInternalNode, type EdgeProps } from '@xyflow/react';
import { memo } from 'react';
import { linkEnds } from './link-ends';
import { linkPath } from './link-hit';
import type { LinkEdge } from './nodes';

/**
 * A connection drawn from its nodes' declared connection points, so that its path stays the
 * same string while cards come into and leave the view. It has no wide invisible stroke for the
 * pointer: the canvas finds the connection under a click itself.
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
}: EdgeProps<LinkEdge>) {
  const ends = linkEnds(useInternalNode(source), useInternalNode(target));
  if (!ends) return null;
  const [path, labelX, labelY] = linkPath(ends);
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
      interactionWidth={0}
    />
  );
}

export const LinkPath = memo(LinkPathView);
