import type { NodeProps } from '@xyflow/react';
import { MessageSquare } from 'lucide-react';
import { memo, useRef } from 'react';
import { CaptureImage } from '../images';
import { titleCase } from '../workspace/labels';
import type { CardData } from './cards';
import { drawsItself } from './card-sheet';
import { sheetWave } from './card-view';
import type { ScreenNode } from './nodes';
import { useCanvasVariables } from './canvas-variables';
import { useCardNearView, useCardView } from './card-view-context';
import { ConnectionPoints } from './ConnectionPoints';

function statusText({ activeAgent, capture }: CardData): string {
  if (activeAgent) return titleCase(activeAgent);
  if (!capture) return 'No Capture';
  return capture.status === 'imported' ? 'Snapshot' : 'Captured';
}

/** A card drawn by itself: the image, and the lines of the bands that show them. */
function DrawnCard({ data, x, y }: { data: CardData; x: number; y: number }) {
  const width = useCardView((view) => view.thumbnail);
  // The card hears of the bands that change what it shows, not of every band change.
  const labelled = useCardView((view) => view.band === 'Screens' || view.band === 'Detail');
  const detailed = useCardView((view) => view.band === 'Detail');
  // The card knows its place, so its image need not watch the page for visibility.
  const near = useCardNearView(x, y);
  const root = useRef<HTMLDivElement>(null);
  // Near, the node list hands the variables down to every card; a copy would only be restyled
  // again on every zoom step.
  useCanvasVariables(root, (data.selected || data.changed) && !labelled);
  const title = data.firstCard ? data.displayTitle : data.stateName;
  const stateCount = data.screen.states.length;
  return (
    <div
      ref={root}
      className="screen-card"
      data-selected={data.selected || undefined}
      data-changed={(data.changed && !data.selected) || undefined}
      data-dimmed={data.dimmed || undefined}
    >
      {labelled && (
        <div className="screen-card-top">
          <span className="screen-card-code">{data.displayCode}</span>
          <span className="screen-card-title">{title}</span>
        </div>
      )}
      <div className="screen-card-frame">
        <CaptureImage
          captureId={data.capture?.id ?? null}
          thumbnail
          width={width}
          alt={`${data.displayTitle}, ${data.stateName}`}
          className="screen-card-image"
          nearView={near}
        />
        {detailed && data.commentCount > 0 && (
          <span className="screen-card-bubble" title={`${data.commentCount} Open Comments`}>
            <MessageSquare aria-hidden />
            {data.commentCount}
          </span>
        )}
      </div>
      {detailed && (
        <div className="screen-card-status">
          <span className="screen-card-state" data-agent={data.activeAgent ? true : undefined}>
            {statusText(data)}
          </span>
          <span>{stateCount} States</span>
        </div>
      )}
      <ConnectionPoints />
    </div>
  );
}

/**
 * A screen card in world units. Its top and status lines are scaled by the inverse zoom through
 * the canvas variables, so they keep their size on screen while the map scales. Far out only
 * the image is drawn, and in the farthest band the card sheet draws most cards instead: every
 * element here is restyled on each zoom step, so the lines exist only in the bands that show
 * them. A card on the sheet follows nothing but its wave: a large map opens with thousands of
 * them, each of which would otherwise subscribe to the view and its place.
 */
function ScreenCardView({
  id,
  data,
  dragging,
  positionAbsoluteX: x,
  positionAbsoluteY: y,
}: NodeProps<ScreenNode>) {
  const wave = sheetWave(id);
  const onSheet = useCardView((view) => wave < view.sheetWaves);
  // Far out the sheet draws the card; the element stays for the pointer.
  if (onSheet && !drawsItself({ data, dragging })) return <div className="screen-card" />;
  return <DrawnCard data={data} x={x} y={y} />;
}

/** Redraws when the card's data or place changes, not when the viewport moves. */
export const ScreenCard = memo(
  ScreenCardView,
  (before, after) =>
    before.data === after.data &&
    before.dragging === after.dragging &&
    before.positionAbsoluteX === after.positionAbsoluteX &&
    before.positionAbsoluteY === after.positionAbsoluteY,
);
