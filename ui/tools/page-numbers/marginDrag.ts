/** The number never comes closer than this to the page's top or bottom edge, in points. */
export const EDGE_CLEARANCE = 10;

/** Height of the band the user drags the number by, CSS pixels. */
export const DRAG_BAND_HEIGHT = 24;

/**
 * The bottom margin in points for a pointer `pointerFromTop` pixels below the top of a page box
 * `boxHeight` pixels high shown at `scale` (the margin from the top edge for a number placed at
 * the top), kept between 10 and the page height - 10 points.
 */
export function marginAtPointer(
  boxHeight: number,
  pointerFromTop: number,
  scale: number,
  pageHeight: number,
  fromTop = false,
): number {
  const margin = (fromTop ? pointerFromTop : boxHeight - pointerFromTop) / scale;
  return Math.min(Math.max(margin, EDGE_CLEARANCE), pageHeight - EDGE_CLEARANCE);
}

