// Units of the area editor. Page geometry is in PDF points, y upwards from the
// bottom-left corner; the overlay is in display pixels, y downwards from its
// top-left corner.

export type Points = number;
export type DisplayPixels = number;

/** A rectangle in points: (x, y) is its bottom-left corner. */
export interface PointRect {
  readonly x: Points;
  readonly y: Points;
  readonly width: Points;
  readonly height: Points;
}

/** A rectangle on the overlay: (x, y) is its top-left corner. */
export interface PixelRect {
  readonly x: DisplayPixels;
  readonly y: DisplayPixels;
  readonly width: DisplayPixels;
  readonly height: DisplayPixels;
}

export interface PixelPoint {
  readonly x: DisplayPixels;
  readonly y: DisplayPixels;
}

export interface PointSize {
  readonly width: Points;
  readonly height: Points;
}

export function rectContains(rect: PixelRect, point: PixelPoint): boolean {
  return (
    point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height
  );
}
