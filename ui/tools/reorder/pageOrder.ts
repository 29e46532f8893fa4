/** Moving pages one place at a time, and how each position names its page. */

export type MoveDirection = 'up' | 'down';

export interface MoveResult {
  /** The new order (0-based page indexes). */
  order: number[];
  /** The position (1-based) where the moved page now stands, for the viewer to show. */
  shownPosition: number;
}

/** Whether the page at `position` (0-based) can move that way: not up from the first place, not down from the last. */
export function canMove(order: readonly number[], position: number, direction: MoveDirection): boolean {
  return direction === 'up' ? position > 0 : position < order.length - 1;
}

/** Swaps the page at `position` (0-based) with its neighbour; none when it cannot move that way. */
export function movePage(order: readonly number[], position: number, direction: MoveDirection): MoveResult | null {
  if (!canMove(order, position, direction)) return null;
  const target = direction === 'up' ? position - 1 : position + 1;
  const moved = [...order];
  [moved[position], moved[target]] = [moved[target], moved[position]];
  return { order: moved, shownPosition: target + 1 };
}

/** "Page {p}" while the page stands at its own place, "Page: {p} (was {q})" once it moved. */
export function positionCaption(position: number, pageNumber: number): { text: string; moved: boolean } {
  return position === pageNumber
    ? { text: `Page ${position}`, moved: false }
    : { text: `Page: ${position} (was ${pageNumber})`, moved: true };
}

/** The document's own order for `pageCount` pages. */
export function identityOrder(pageCount: number): number[] {
  return Array.from({ length: pageCount }, (_, index) => index);
}

/** The arrangement read from the end: the last page first. */
export function reversedOrder(order: readonly number[]): number[] {
  return [...order].reverse();
}

/**
 * Each odd position's page swapped with the one after it (1 with 2, 3 with 4, ...), as when a
 * duplex scan's sides came out in the wrong order; an odd last page stays where it is.
 */
export function swappedOddAndEven(order: readonly number[]): number[] {
  const swapped = [...order];
  for (let position = 0; position + 1 < swapped.length; position += 2) {
    [swapped[position], swapped[position + 1]] = [swapped[position + 1], swapped[position]];
  }
  return swapped;
}
