import { ImageOff } from 'lucide-react';
import { memo, useRef, useState, type MouseEvent } from 'react';
import { imageKey } from './image-slot';
import { useCaptureImage, useNearViewport } from './use-capture-image';
import './capture-image.css';

export interface CaptureImageProps {
  captureId?: string | null;
  /** Shows the difference image against the capture it follows. */
  difference?: boolean;
  thumbnail?: boolean;
  /** Thumbnail width in pixels. */
  width?: number;
  alt?: string;
  className?: string;
  /** Offers "Retry" after a failure. */
  retryable?: boolean;
  /**
   * Whether the view lies within 80 pixels of the visible area, when the host knows it better
   * than an observer would (a canvas card knows its place and the viewport); observed otherwise.
   */
  nearView?: boolean;
}

/**
 * A capture image from the shared cache. It holds its lease only while it is on or near the
 * screen, keeps showing a smaller thumbnail until a larger one has arrived, and never paints a
 * half-decoded image.
 */
export const CaptureImage = memo(function CaptureImage({
  captureId = null,
  difference = false,
  thumbnail = false,
  width = 300,
  alt = 'Screen Capture',
  className = '',
  retryable = true,
  nearView,
}: CaptureImageProps) {
  const root = useRef<HTMLDivElement>(null);
  const observed = useNearViewport(root, nearView === undefined);
  const visible = nearView ?? observed;
  const [attempt, setAttempt] = useState(0);
  const { key, identity } = imageKey(captureId, { difference, thumbnail, width });
  const { url, error } = useCaptureImage(key, identity, visible, attempt);
  const classes = `capture-image ${className}`.trim();

  if (!captureId || (error !== null && url === null)) {
    const retry = (event: MouseEvent) => {
      // The press is the button's own: a card under it stays unselected.
      event.stopPropagation();
      setAttempt((n) => n + 1);
    };
    return (
      <div ref={root} className={`${classes} capture-image-missing`}>
        <ImageOff aria-hidden className="capture-image-icon" />
        <span className="capture-image-text">
          {error !== null ? 'Image Unavailable' : 'No Capture'}
        </span>
        {error !== null && retryable && (
          <button
            type="button"
            className="button capture-image-retry nodrag"
            title={error}
            onClick={retry}
            onDoubleClick={(event) => event.stopPropagation()}
          >
            Retry
          </button>
        )}
      </div>
    );
  }
  if (url !== null) {
    return (
      <div ref={root} className={classes}>
        <img src={url} alt={alt} title={error ?? undefined} draggable={false} decoding="async" />
      </div>
    );
  }
  return (
    <div
      ref={root}
      className={`${classes} capture-image-loading`}
      role="img"
      aria-label="Loading Screenshot"
    />
  );
});
