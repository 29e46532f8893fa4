import type { SignaturePlacement } from '../../app/state';

/** Width in points of a newly placed signature; the height follows the drawing's aspect ratio. */
export const PLACEMENT_WIDTH = 150;
/** Where a stamp goes while the page size is not known yet. */
const UNKNOWN_PAGE_POSITION = 100;

function newPlacement(page: number, x: number, y: number, aspectRatio: number): SignaturePlacement {
  return { id: crypto.randomUUID(), page, x, y, width: PLACEMENT_WIDTH, height: PLACEMENT_WIDTH / aspectRatio };
}

/** A signature centred on a tapped point (page points, y up) of page `pageIndex`. */
export function placementAtTap(pageIndex: number, tap: { x: number; y: number }, aspectRatio: number): SignaturePlacement {
  const height = PLACEMENT_WIDTH / aspectRatio;
  return newPlacement(pageIndex, tap.x - PLACEMENT_WIDTH / 2, tap.y - height / 2, aspectRatio);
}

/** A signature centred on the page, or at (100, 100) while its size is unknown. */
export function stampedPlacement(
  pageIndex: number,
  pageSize: { width: number; height: number } | null,
  aspectRatio: number,
): SignaturePlacement {
  if (!pageSize) return newPlacement(pageIndex, UNKNOWN_PAGE_POSITION, UNKNOWN_PAGE_POSITION, aspectRatio);
  const height = PLACEMENT_WIDTH / aspectRatio;
  return newPlacement(pageIndex, (pageSize.width - PLACEMENT_WIDTH) / 2, (pageSize.height - height) / 2, aspectRatio);
}
