import type { SignaturePlacement } from '../../app/state';
import type { PageDimensions } from '../../areas/geometry/frame';
import { recordFrame } from '../../areas/geometry/recordFrame';
import { moveRect } from '../../areas/geometry/transform';
import type { PointRect } from '../../areas/geometry/units';

/** Width in points of a newly placed signature as seen; the height follows the drawing's aspect ratio. */
export const PLACEMENT_WIDTH = 150;
/** Where a stamp goes while the page size is not known yet. */
const UNKNOWN_PAGE_POSITION = 100;

/**
 * A new placement showing as `shown` on the page as displayed (points, y up). Placements are
 * kept in the page's unrotated space, so sizes are chosen as the user sees the page and then
 * mapped: on a quarter-turned page the record's width and height come out exchanged while
 * the signature shows with the proportions it was drawn with.
 */
function placementShownAs(pageIndex: number, page: PageDimensions, shown: PointRect): SignaturePlacement {
  return { id: crypto.randomUUID(), page: pageIndex, ...recordFrame(page).toRecord(shown) };
}

/** A signature-sized rectangle as displayed, centred on a displayed point. */
function centredOn(centre: { x: number; y: number }, aspectRatio: number): PointRect {
  const height = PLACEMENT_WIDTH / aspectRatio;
  return { x: centre.x - PLACEMENT_WIDTH / 2, y: centre.y - height / 2, width: PLACEMENT_WIDTH, height };
}

/**
 * A signature centred on a tapped point of page `pageIndex`, moved in as far as needed to lie
 * wholly on the page (a tap near an edge would otherwise save it half off the page); the point
 * is in the page's unrotated space, as the area editor reports taps.
 */
export function placementAtTap(
  pageIndex: number,
  page: PageDimensions,
  tap: { x: number; y: number },
  aspectRatio: number,
): SignaturePlacement {
  const frame = recordFrame(page);
  const shownTap = frame.toVisual({ x: tap.x, y: tap.y, width: 0, height: 0 });
  return placementShownAs(pageIndex, page, moveRect(centredOn(shownTap, aspectRatio), 0, 0, frame.visual));
}

/** A signature centred on the page as displayed, or at (100, 100) while the page's size is unknown. */
export function stampedPlacement(pageIndex: number, page: PageDimensions | null, aspectRatio: number): SignaturePlacement {
  if (!page) {
    const { width, height } = centredOn({ x: 0, y: 0 }, aspectRatio);
    return { id: crypto.randomUUID(), page: pageIndex, x: UNKNOWN_PAGE_POSITION, y: UNKNOWN_PAGE_POSITION, width, height };
  }
  const { visual } = recordFrame(page);
  return placementShownAs(pageIndex, page, centredOn({ x: visual.width / 2, y: visual.height / 2 }, aspectRatio));
}
