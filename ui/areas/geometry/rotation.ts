// Rotated pages. The editor works in the visual frame (the page as the user
// sees it, rotation applied); records for the pipeline live in the page's
// unrotated space. Both directions go through margins, with the same table
// that turns crop margins into a crop box, so an area lands where it was drawn.

import { visualSize } from './frame';
import type { PointRect, PointSize, Points } from './units';

/** Distances from the four displayed edges of a page, in points. */
export interface Margins {
  readonly left: Points;
  readonly top: Points;
  readonly right: Points;
  readonly bottom: Points;
}

export type QuarterTurn = 0 | 90 | 180 | 270;

/** Rotation in degrees as a quarter turn; anything else counts as unrotated. */
export function quarterTurn(rotation: number): QuarterTurn {
  const turn = ((rotation % 360) + 360) % 360;
  return turn === 90 || turn === 180 || turn === 270 ? turn : 0;
}

/**
 * The box, in the unrotated space of a page `width` by `height` points
 * (measured from the box's origin), that the margins of the displayed page
 * leave. For 90 the displayed top edge is the page's left edge and the
 * displayed left edge its bottom edge.
 */
export function computeCropBox(rotation: number, margins: Margins, width: Points, height: Points): PointRect {
  const { left, top, right, bottom } = margins;
  switch (quarterTurn(rotation)) {
    case 0:
      return { x: left, y: bottom, width: width - left - right, height: height - top - bottom };
    case 90:
      return { x: top, y: left, width: width - top - bottom, height: height - left - right };
    case 180:
      return { x: right, y: top, width: width - left - right, height: height - top - bottom };
    case 270:
      return { x: bottom, y: right, width: width - top - bottom, height: height - left - right };
  }
}

/** The margins of the displayed page that `computeCropBox` turns into `box`. */
export function marginsOfCropBox(rotation: number, box: PointRect, width: Points, height: Points): Margins {
  const fromLeft = box.x;
  const fromBottom = box.y;
  const fromRight = width - box.x - box.width;
  const fromTop = height - box.y - box.height;
  switch (quarterTurn(rotation)) {
    case 0:
      return { left: fromLeft, bottom: fromBottom, right: fromRight, top: fromTop };
    case 90:
      return { top: fromLeft, left: fromBottom, bottom: fromRight, right: fromTop };
    case 180:
      return { right: fromLeft, top: fromBottom, left: fromRight, bottom: fromTop };
    case 270:
      return { bottom: fromLeft, right: fromBottom, top: fromRight, left: fromTop };
  }
}

/** The page's visible box in its unrotated space, and its rotation. */
export interface PageBox extends PointRect {
  /** Degrees, as stored in the page. */
  readonly rotation: number;
}

function marginsInFrame(rect: PointRect, frame: PointSize): Margins {
  return {
    left: rect.x,
    bottom: rect.y,
    right: frame.width - rect.x - rect.width,
    top: frame.height - rect.y - rect.height,
  };
}

function rectInFrame(margins: Margins, frame: PointSize): PointRect {
  return {
    x: margins.left,
    y: margins.bottom,
    width: frame.width - margins.left - margins.right,
    height: frame.height - margins.top - margins.bottom,
  };
}

/**
 * A rectangle drawn on the displayed page (origin at its bottom-left corner)
 * in the page's unrotated user space, offset by the visible box's origin.
 */
export function visualRectToPage(rect: PointRect, page: PageBox): PointRect {
  const visual = visualSize({ width: page.width, height: page.height, rotation: quarterTurn(page.rotation) });
  const box = computeCropBox(page.rotation, marginsInFrame(rect, visual), page.width, page.height);
  return { x: page.x + box.x, y: page.y + box.y, width: box.width, height: box.height };
}

/** The inverse of `visualRectToPage`: where a rectangle of the page's user space appears on screen. */
export function pageRectToVisual(rect: PointRect, page: PageBox): PointRect {
  const visual = visualSize({ width: page.width, height: page.height, rotation: quarterTurn(page.rotation) });
  const local = { x: rect.x - page.x, y: rect.y - page.y, width: rect.width, height: rect.height };
  return rectInFrame(marginsOfCropBox(page.rotation, local, page.width, page.height), visual);
}
