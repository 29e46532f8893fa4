// Sizes of the page items in the viewer's list. Page sizes are in PDF points,
// item sizes in CSS pixels (points times the display scale).

import type { CssPixels } from './virtualWindow';

export type Points = number;

/** The part of a page dimensions record the viewer uses. */
export interface PageSize {
  readonly width: Points;
  readonly height: Points;
}

/** Padding of the frame around each page view, on every side. */
export const PAGE_FRAME_PADDING: CssPixels = 16;
/** Extra height of each list item beyond the page: the frame's padding above and below, and a gap. */
export const ITEM_EXTRA_HEIGHT: CssPixels = 40;
/** Page size assumed for a position whose dimensions are not known yet. */
export const FALLBACK_PAGE_SIZE: PageSize = { width: 600, height: 800 };
/** Gap between the original and the result in "split" mode. */
export const SPLIT_GAP: CssPixels = 16;

function isUsableSize(size: PageSize | undefined): size is PageSize {
  return (
    size !== undefined &&
    Number.isFinite(size.width) &&
    Number.isFinite(size.height) &&
    size.width > 0 &&
    size.height > 0
  );
}

/** Width over height of a page, or undefined while its size is unknown. */
export function aspectRatioOf(size: PageSize | undefined): number | undefined {
  return isUsableSize(size) ? size.width / size.height : undefined;
}

/** The first page's size, or undefined while it is unknown. */
export function firstPageSize(pageDimensions: readonly (PageSize | undefined)[]): PageSize | undefined {
  const first = pageDimensions[0];
  return isUsableSize(first) ? { width: first.width, height: first.height } : undefined;
}

/** Height used for list items whose page size is not known. */
export function estimatedItemHeight(firstPage: PageSize | undefined, scale: number): CssPixels {
  const baseHeight = firstPage?.height ?? FALLBACK_PAGE_SIZE.height;
  return baseHeight * scale + ITEM_EXTRA_HEIGHT;
}

/**
 * Per-position item heights for the list; positions whose size is not known
 * yet are left undefined so the list gives them the estimate.
 */
export function pageItemHeights(
  pageCount: number,
  pageDimensions: readonly (PageSize | undefined)[],
  scale: number,
): (CssPixels | undefined)[] {
  return Array.from({ length: Math.max(0, pageCount) }, (_, index) => {
    const size = pageDimensions[index];
    return isUsableSize(size) ? size.height * scale + ITEM_EXTRA_HEIGHT : undefined;
  });
}

/** Size of one page view at the scale: the page's size, or 600 by 800 points when unknown. */
export function pageViewSize(size: PageSize | undefined, scale: number): { width: CssPixels; height: CssPixels } {
  const page = isUsableSize(size) ? size : FALLBACK_PAGE_SIZE;
  return { width: page.width * scale, height: page.height * scale };
}
