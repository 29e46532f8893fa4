// Moving and resizing a region while it is dragged. Every result is computed
// from the copy taken at the press, so rounding never accumulates.

import { isCornerHandle, type Handle } from './controls';
import type { PixelPoint, PointRect, PointSize, Points } from './units';

/** Default minimum region size: points when resizing, display pixels when drawing. */
export const MIN_REGION_SIZE = 10;

/** Pointer travel since the press in points, with dy positive upwards. */
export function dragDelta(start: PixelPoint, current: PixelPoint, scale: number): { dx: Points; dy: Points } {
  return { dx: (current.x - start.x) / scale, dy: -(current.y - start.y) / scale };
}

/**
 * Moves the region, keeping it on the page where it fits; a region larger than
 * the page is pinned to the left or bottom edge.
 */
export function moveRect(start: PointRect, dx: Points, dy: Points, visual: PointSize): PointRect {
  return {
    x: Math.max(0, Math.min(visual.width - start.width, start.x + dx)),
    y: Math.max(0, Math.min(visual.height - start.height, start.y + dy)),
    width: start.width,
    height: start.height,
  };
}

function freeResize(start: PointRect, handle: Handle, dx: Points, dy: Points): PointRect {
  const { x, y, width, height } = start;
  switch (handle) {
    case 'nw':
      return { x: x + dx, y, width: width - dx, height: height + dy };
    case 'ne':
      return { x, y, width: width + dx, height: height + dy };
    case 'sw':
      return { x: x + dx, y: y + dy, width: width - dx, height: height - dy };
    case 'se':
      return { x, y: y + dy, width: width + dx, height: height - dy };
    case 'n':
      return { x, y, width, height: height + dy };
    case 's':
      return { x, y: y + dy, width, height: height - dy };
    case 'e':
      return { x, y, width: width + dx, height };
    case 'w':
      return { x: x + dx, y, width: width - dx, height };
  }
}

/** Corner resizing that keeps width / height and the opposite corner in place. */
function aspectLockedResize(start: PointRect, handle: Handle, dx: Points, minSize: Points): PointRect {
  const ratio = start.width / start.height;
  const growsRight = handle === 'se' || handle === 'ne';
  const width = Math.max(minSize, growsRight ? start.width + dx : start.width - dx);
  const height = width / ratio;
  const x = growsRight ? start.x : start.x + start.width - width;
  const y = handle === 'se' || handle === 'sw' ? start.y + start.height - height : start.y;
  return { x, y, width, height };
}

export interface ResizeOptions {
  readonly lockAspectRatio: boolean;
  /** In points. */
  readonly minSize: Points;
}

/**
 * Resizes the region by dragging a handle. A side dragged past the opposite
 * one leaves the region at the minimum size with that opposite side where it
 * started: it never flips. Resizing is not clamped to the page.
 */
export function resizeRect(
  start: PointRect,
  handle: Handle,
  dx: Points,
  dy: Points,
  { lockAspectRatio, minSize }: ResizeOptions,
): PointRect {
  // A region without area has no ratio to keep; it resizes freely instead.
  const hasRatio = start.width > 0 && start.height > 0;
  let resized: PointRect;
  if (!lockAspectRatio || !hasRatio) resized = freeResize(start, handle, dx, dy);
  else if (isCornerHandle(handle)) resized = aspectLockedResize(start, handle, dx, minSize);
  else return start; // Edge handles do not exist while the ratio is locked.

  let { x, y, width, height } = resized;
  if (width < minSize) {
    width = minSize;
    x = start.x;
  }
  if (height < minSize) {
    height = minSize;
    y = start.y;
  }
  return { x, y, width, height };
}
