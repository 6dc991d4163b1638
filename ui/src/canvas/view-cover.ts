/*
 * The part of the map that connections are drawn for: the view widened by half its size on every
 * side. They are chosen for this area and chosen again only once the view leaves it, so that a
 * pan redraws them every half a view instead of on every frame, and a pan back and forth not at
 * all.
 */
import type { ViewportStore } from '@xyflow/react';

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The map area that the view shows. */
export function viewOf({ transform: [x, y, zoom], width, height }: ViewportStore): Box {
  return { x: -x / zoom, y: -y / zoom, width: width / zoom, height: height / zoom };
}

export function coverOf(view: Box): Box {
  return {
    x: view.x - view.width / 2,
    y: view.y - view.height / 2,
    width: view.width * 2,
    height: view.height * 2,
  };
}

/**
 * Whether what was drawn for `cover` still serves the view: it holds the view, and the view has
 * not been zoomed in so far that most of what is drawn lies outside it.
 */
export function stillCovers(cover: Box, view: Box): boolean {
  return (
    view.x >= cover.x &&
    view.y >= cover.y &&
    view.x + view.width <= cover.x + cover.width &&
    view.y + view.height <= cover.y + cover.height &&
    view.width * 4 >= cover.width
  );
}

export function overlaps(a: Box, b: Box): boolean {
  return (
    a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height
  );
}
