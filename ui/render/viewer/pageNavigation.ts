// Page navigation of the viewer. Pages are 1-based positions.

import { itemAtViewportMiddle, type CssPixels, type ItemLayout } from './virtualWindow';

/** The page typed into the page-number box, or undefined when it is not a whole number from 1 to `pageCount`. */
export function parsePageInput(text: string, pageCount: number): number | undefined {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return undefined;
  const page = Number(trimmed);
  return page >= 1 && page <= pageCount ? page : undefined;
}

export function canGoToPrevious(currentPage: number): boolean {
  return currentPage > 1;
}

export function canGoToNext(currentPage: number, pageCount: number): boolean {
  return currentPage < pageCount;
}

/** The page "Previous" (-1) or "Next" (+1) goes to, or undefined at either end. */
export function steppedPage(currentPage: number, pageCount: number, step: -1 | 1): number | undefined {
  const target = currentPage + step;
  return target >= 1 && target <= pageCount ? target : undefined;
}

/** The page whose item lies under the middle of the visible area, or undefined for an empty list. */
export function pageAtScrollPosition(
  layout: ItemLayout,
  scrollTop: CssPixels,
  viewportHeight: CssPixels,
): number | undefined {
  const index = itemAtViewportMiddle(layout, scrollTop, viewportHeight);
  return index < 0 ? undefined : index + 1;
}
