// Where the editor's records live. The editor always works on the page as the
// user sees it (the visual frame). With rotation 0 records are in that same
// frame; with a quarter turn they are in the page's unrotated space (origin at
// the visible box's bottom-left corner), mapped with the crop-box rotation
// table so that an area lands on the content it was drawn over.

import { visualSize, type PageDimensions } from './frame';
import { pageRectToVisual, quarterTurn, visualRectToPage, type PageBox } from './rotation';
import type { PointRect, PointSize, Points } from './units';

export interface RecordFrame {
  /** The page as seen: width and height exchange for quarter turns. */
  readonly visual: PointSize;
  /** A record's rectangle as seen on the page. */
  toVisual(rect: PointRect): PointRect;
  /** A rectangle as seen on the page, in the records' space. */
  toRecord(rect: PointRect): PointRect;
  /** A point as seen on the page, in the records' space. */
  pointToRecord(x: Points, y: Points): { x: Points; y: Points };
}

export function recordFrame(dimensions: PageDimensions): RecordFrame {
  const rotation = quarterTurn(dimensions.rotation);
  const visual = visualSize({ ...dimensions, rotation });
  if (rotation === 0) {
    return {
      visual,
      toVisual: (rect) => rect,
      toRecord: (rect) => rect,
      pointToRecord: (x, y) => ({ x, y }),
    };
  }
  const box: PageBox = { x: 0, y: 0, width: dimensions.width, height: dimensions.height, rotation };
  return {
    visual,
    toVisual: (rect) => pageRectToVisual(rect, box),
    toRecord: (rect) => visualRectToPage(rect, box),
    pointToRecord: (x, y) => {
      const point = visualRectToPage({ x, y, width: 0, height: 0 }, box);
      return { x: point.x, y: point.y };
    },
  };
}
