import type { DraftPin } from './drafts';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/**
 * Where an image of the given natural size is drawn inside a box when it is contained: scaled to
 * fit whole and centred, leaving bars at the sides or above and below.
 */
export function containedBox(box: Box, natural: { width: number; height: number }): Box {
  const scale = Math.min(box.width / natural.width, box.height / natural.height);
  const width = natural.width * scale;
  const height = natural.height * scale;
  return {
    left: box.left + (box.width - width) / 2,
    top: box.top + (box.height - height) / 2,
    width,
    height,
  };
}

const clamp = (value: number) => Math.min(1, Math.max(0, value));

/** A point as fractions of the drawn image's width and height, each kept within 0..1. */
export function pinFraction(point: { x: number; y: number }, image: Box): DraftPin {
  return {
    x: clamp((point.x - image.left) / image.width),
    y: clamp((point.y - image.top) / image.height),
  };
}
