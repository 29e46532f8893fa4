// Page frame (points, y up) to overlay frame (display pixels, y down) at a
// display scale of pixels per point.

import type { DisplayPixels, PixelPoint, PixelRect, PointRect, PointSize, Points } from './units';

/** Page size and rotation as given to the editor. */
export interface PageDimensions extends PointSize {
  /** Degrees, any integer. */
  readonly rotation: number;
}

/** Rotation in 0..359. */
export function normalizeRotation(rotation: number): number {
  return ((rotation % 360) + 360) % 360;
}

/** The page as seen on screen: width and height exchange for quarter turns. */
export function visualSize({ width, height, rotation }: PageDimensions): PointSize {
  const turn = normalizeRotation(rotation);
  return turn === 90 || turn === 270 ? { width: height, height: width } : { width, height };
}

export function toDisplayRect(rect: PointRect, visualHeight: Points, scale: number): PixelRect {
  return {
    x: rect.x * scale,
    y: (visualHeight - rect.y - rect.height) * scale,
    width: rect.width * scale,
    height: rect.height * scale,
  };
}

/** A pressed overlay point in page points (used for taps on empty space). */
export function toPagePoint(point: PixelPoint, visualHeight: Points, scale: number): { x: Points; y: Points } {
  return { x: point.x / scale, y: visualHeight - point.y / scale };
}

/** Size of the overlay on screen and of its backing raster (device pixels). */
export function overlaySize(visual: PointSize, scale: number, devicePixelRatio: number | undefined) {
  const ratio = devicePixelRatio && devicePixelRatio > 0 ? devicePixelRatio : 1;
  const width: DisplayPixels = visual.width * scale;
  const height: DisplayPixels = visual.height * scale;
  return { width, height, rasterWidth: Math.round(width * ratio), rasterHeight: Math.round(height * ratio), ratio };
}
