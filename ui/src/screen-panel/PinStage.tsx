import type { MouseEvent } from 'react';
import { useRef } from 'react';
import { CaptureImage } from '../images';
import type { Capture } from '../workspace/records';
import type { DraftPin } from './drafts';
import { pinFraction } from './pin-geometry';
import { drawnImageBox, useDrawnImage } from './use-drawn-image';

export interface ShownPin {
  commentId: string;
  number: number;
  body: string;
  x: number;
  y: number;
}

interface PinStageProps {
  capture: Capture | null;
  alt: string;
  pins: readonly ShownPin[];
  draftPin: DraftPin | null;
  marking: boolean;
  onMark(pin: DraftPin, capture: Capture): void;
}

const place = (point: { x: number; y: number }) => ({
  left: `${point.x * 100}%`,
  top: `${point.y * 100}%`,
});

function showComment(event: MouseEvent, commentId: string) {
  // The press is the pin's own: it must not set a point on the image below.
  event.stopPropagation();
  document.getElementById(`comment-${commentId}`)?.scrollIntoView({ block: 'nearest' });
}

/** The shown capture with the state's numbered pins and the draft's pin over the drawn picture. */
export function PinStage({ capture, alt, pins, draftPin, marking, onMark }: PinStageProps) {
  const stage = useRef<HTMLDivElement>(null);
  const drawn = useDrawnImage(stage);

  const onClick = (event: MouseEvent) => {
    const image = stage.current?.querySelector('img');
    const box = image ? drawnImageBox(image) : null;
    if (!marking || !capture || !box) return;
    onMark(pinFraction({ x: event.clientX, y: event.clientY }, box), capture);
  };

  return (
    <div
      ref={stage}
      className="pin-stage"
      data-marking={(marking && capture !== null) || undefined}
      onClick={onClick}
    >
      <CaptureImage
        captureId={capture?.id ?? null}
        thumbnail
        width={300}
        alt={alt}
        className="pin-stage-image"
      />
      {drawn && capture && (
        <div
          className="pin-layer"
          style={{ left: drawn.left, top: drawn.top, width: drawn.width, height: drawn.height }}
        >
          {pins.map((pin) => (
            <button
              key={pin.commentId}
              type="button"
              className="pin"
              style={place(pin)}
              aria-label={`Comment ${pin.number}: ${pin.body}`}
              title={pin.body}
              onClick={(event) => showComment(event, pin.commentId)}
            >
              {pin.number}
            </button>
          ))}
          {draftPin && (
            <span className="pin pin-draft" style={place(draftPin)} aria-hidden>
              +
            </span>
          )}
        </div>
      )}
    </div>
  );
}
