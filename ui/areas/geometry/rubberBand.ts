// Drawing a new region by dragging on empty space.

import type { DisplayPixels, PixelPoint, PixelRect, PointRect, Points } from './units';

/** The band between the press point and the pointer, whichever way it was dragged. */
export function rubberBandRect(start: PixelPoint, current: PixelPoint): PixelRect {
  return {
    x: Math.min(start.x, current.x),
    y: Math.min(start.y, current.y),
    width: Math.abs(current.x - start.x),
    height: Math.abs(current.y - start.y),
  };
}

/**
 * The new region's rectangle in points, or undefined when the band is smaller
 * than `minSize` display pixels in either direction (a click, not a drag).
 */
export function rectFromRubberBand(
  band: PixelRect,
  scale: number,
  visualHeight: Points,
  minSize: DisplayPixels,
): PointRect | undefined {
  if (band.width < minSize || band.height < minSize) return undefined;
  const width = band.width / scale;
  const height = band.height / scale;
  return { x: band.x / scale, y: visualHeight - band.y / scale - height, width, height };
}
