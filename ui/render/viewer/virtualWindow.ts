// Arithmetic of the virtualised page list: which items exist in the DOM for a
// scroll position, how tall the spacers around them are, and where each item
// starts. All lengths are CSS pixels.

export type CssPixels = number;

/** Items built beyond the visible ones, above and below. */
export const OVERSCAN = 2;

/**
 * Start offsets of every item, as prefix sums, so that every query is a binary
 * search. Build it once per change of the heights or the estimate.
 */
export interface ItemLayout {
  readonly count: number;
  /** Height used for items whose own height is unknown, and in the window's look-behind. */
  readonly estimate: CssPixels;
  /** True when no per-item heights were given: every item is `estimate` tall. */
  readonly uniform: boolean;
  /** `starts[i]` is where item i begins; `starts[count]` is the total height. */
  readonly starts: Float64Array;
}

export interface VirtualWindow {
  /** First built item (0-based); greater than `last` when nothing is built. */
  readonly first: number;
  /** Last built item (0-based, inclusive). */
  readonly last: number;
  readonly topSpacer: CssPixels;
  readonly bottomSpacer: CssPixels;
  readonly totalHeight: CssPixels;
}

function isKnownHeight(height: number | undefined): height is number {
  return height !== undefined && Number.isFinite(height) && height >= 0;
}

/**
 * Lays out `count` items. `heights[i]` is item i's height; entries that are
 * missing, negative or not finite (page sizes still being read) take the
 * estimate, so offsets are right for every item whose height is known before
 * it and the total always equals the sum of the heights used.
 */
export function layoutItems(
  count: number,
  estimate: CssPixels,
  heights?: readonly (number | undefined)[],
): ItemLayout {
  const n = Math.max(0, Math.floor(count));
  const starts = new Float64Array(n + 1);
  for (let i = 0; i < n; i++) {
    const own = heights?.[i];
    starts[i + 1] = starts[i] + (isKnownHeight(own) ? own : estimate);
  }
  return { count: n, estimate, uniform: heights === undefined, starts };
}

export function totalHeight(layout: ItemLayout): CssPixels {
  return layout.starts[layout.count];
}

export function itemHeight(layout: ItemLayout, index: number): CssPixels {
  return layout.starts[index + 1] - layout.starts[index];
}

/** Where item `index` starts; the scroll position that puts its top at the top of the list. */
export function itemStart(layout: ItemLayout, index: number): CssPixels {
  const clamped = Math.min(Math.max(0, Math.floor(index)), layout.count);
  return layout.starts[clamped];
}

/** Smallest k in [from, to) with starts[k] > offset (or >= when `inclusive`), else `to`. */
function searchStarts(
  starts: Float64Array,
  offset: number,
  from: number,
  to: number,
  inclusive: boolean,
): number {
  let low = from;
  let high = to;
  while (low < high) {
    const mid = (low + high) >>> 1;
    const passes = inclusive ? starts[mid] >= offset : starts[mid] > offset;
    if (passes) high = mid;
    else low = mid + 1;
  }
  return low;
}

function uniformWindow(layout: ItemLayout, scrollTop: number, viewportHeight: number, overscan: number) {
  const estimate = layout.estimate > 0 ? layout.estimate : 1;
  const first = Math.max(0, Math.floor(scrollTop / estimate) - overscan);
  const last = Math.min(layout.count - 1, Math.ceil((scrollTop + viewportHeight) / estimate) + overscan);
  // Scroll positions outside the list (stale after a zoom, or an elastic
  // overscroll) still build a non-empty window at the nearest end.
  const clampedFirst = Math.min(first, layout.count - 1);
  return { first: clampedFirst, last: Math.max(clampedFirst, last) };
}

function measuredWindow(layout: ItemLayout, scrollTop: number, viewportHeight: number, overscan: number) {
  const { starts, count, estimate } = layout;
  // Look 2 estimates behind the scroll position so that a page taller than the
  // estimate that straddles the top edge is still found.
  let first = searchStarts(starts, scrollTop - 2 * estimate, 0, count, true);
  // Nothing starts that late: the position is inside (or past) the last item,
  // so begin the search there rather than at the top of the whole list.
  if (first === count) first = count - 1;
  // The item containing the scroll position is the last one starting at or above it.
  first = Math.min(first, Math.max(0, searchStarts(starts, scrollTop, 0, count, false) - 1));
  first = Math.max(0, first - overscan);

  const firstBelow = searchStarts(starts, scrollTop + viewportHeight, first, count, true);
  const last = Math.min(count - 1, Math.min(firstBelow, count - 1) + overscan);
  return { first, last };
}

/**
 * The items to build for scroll position `scrollTop` and a visible height of
 * `viewportHeight`, with the spacers that keep the scroll height equal to the
 * sum of all item heights.
 */
export function computeVirtualWindow(
  layout: ItemLayout,
  scrollTop: CssPixels,
  viewportHeight: CssPixels,
  overscan: number = OVERSCAN,
): VirtualWindow {
  const total = totalHeight(layout);
  if (layout.count === 0) {
    return { first: 0, last: -1, topSpacer: 0, bottomSpacer: 0, totalHeight: total };
  }
  const { first, last } = layout.uniform
    ? uniformWindow(layout, scrollTop, viewportHeight, overscan)
    : measuredWindow(layout, scrollTop, viewportHeight, overscan);
  return {
    first,
    last,
    topSpacer: layout.starts[first],
    bottomSpacer: total - layout.starts[last + 1],
    totalHeight: total,
  };
}

/**
 * The item under the vertical middle of the visible area: the first whose end
 * lies below `scrollTop + viewportHeight / 2`. Past the end of the list (a
 * stale scroll position after the heights shrank) it is the last item.
 * Returns -1 for an empty list.
 */
export function itemAtViewportMiddle(
  layout: ItemLayout,
  scrollTop: CssPixels,
  viewportHeight: CssPixels,
): number {
  if (layout.count === 0) return -1;
  const middle = scrollTop + viewportHeight / 2;
  const endIndex = searchStarts(layout.starts, middle, 1, layout.count + 1, false);
  return Math.min(endIndex, layout.count) - 1;
}
