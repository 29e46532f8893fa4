import type { Side } from './compareTypes';

/** A requested page made whole, at least 1 and at most the count (when there are pages). */
export function clampPage(page: number, pageCount: number): number {
  let whole = Math.max(1, Math.round(page));
  if (pageCount >= 1) whole = Math.min(whole, pageCount);
  return whole;
}

export interface PagePair {
  base: number;
  compare: number;
}

export interface SyncContext {
  keepInSync: boolean;
  basePageCount: number;
  comparePageCount: number;
  /** Whether each side has a document loaded. */
  hasBase: boolean;
  hasCompare: boolean;
}

/** The pages after asking for `page` on `side`: with sync on, the other side follows where it is loaded. */
export function requestPage(pages: PagePair, side: Side, page: number, context: SyncContext): PagePair {
  const next = { ...pages };
  if (side === 'base') {
    next.base = clampPage(page, context.basePageCount);
    if (context.keepInSync && context.hasCompare) next.compare = clampPage(next.base, context.comparePageCount);
  } else {
    next.compare = clampPage(page, context.comparePageCount);
    if (context.keepInSync && context.hasBase) next.base = clampPage(next.compare, context.basePageCount);
  }
  return next;
}
