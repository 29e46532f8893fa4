import { useCallback, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useElementSize } from './useElementSize';
import {
  OVERSCAN,
  computeVirtualWindow,
  itemHeight,
  itemStart,
  layoutItems,
  totalHeight,
  type CssPixels,
  type ItemLayout,
} from './virtualWindow';

export interface ListScroll {
  scrollTop: CssPixels;
  viewportHeight: CssPixels;
  layout: ItemLayout;
  /**
   * The list stands where `scrollToIndex` put it (as far as the scroll range allows), so the
   * scroll came from the list itself rather than the user.
   */
  atScrollTarget: boolean;
}

export interface VirtualListProps {
  itemCount: number;
  /** Height used where `itemHeights` has no entry, and for every item without it. */
  estimatedItemHeight: CssPixels;
  /** Exact height of each item; missing entries take the estimate. */
  itemHeights?: readonly (CssPixels | undefined)[];
  renderItem: (index: number) => ReactNode;
  /** Item whose start is scrolled to the top; the list scrolls again whenever the layout changes while it is set. */
  scrollToIndex?: number;
  scrollBehavior?: ScrollBehavior;
  /** Told every scroll, after the list has updated its window. */
  onScroll?: (scroll: ListScroll) => void;
  className?: string;
  'aria-label'?: string;
}

/**
 * A vertically scrolling list that builds only the items near the visible part, with spacers
 * above and below so the scroll height is always the sum of all item heights.
 */
export function VirtualList({
  itemCount,
  estimatedItemHeight,
  itemHeights,
  renderItem,
  scrollToIndex,
  scrollBehavior = 'auto',
  onScroll,
  className = '',
  'aria-label': ariaLabel,
}: VirtualListProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const { height: viewportHeight } = useElementSize(containerRef);
  const [scrollTop, setScrollTop] = useState(0);

  const layout = useMemo(
    () => layoutItems(itemCount, estimatedItemHeight, itemHeights),
    [itemCount, estimatedItemHeight, itemHeights],
  );
  const built = computeVirtualWindow(layout, scrollTop, viewportHeight, OVERSCAN);

  const handleScroll = useCallback(() => {
    const container = containerRef.current;
    if (!container) return;
    const { scrollTop: top, clientHeight, scrollHeight } = container;
    setScrollTop(top);
    const atScrollTarget =
      scrollToIndex !== undefined &&
      Math.abs(top - Math.min(itemStart(layout, scrollToIndex), Math.max(0, scrollHeight - clientHeight))) < 1;
    onScroll?.({ scrollTop: top, viewportHeight: clientHeight, layout, atScrollTarget });
  }, [layout, onScroll, scrollToIndex]);

  // Layout effect so the first paint after a zoom already shows the target page at the top.
  useLayoutEffect(() => {
    const container = containerRef.current;
    if (!container || scrollToIndex === undefined) return;
    const top = itemStart(layout, scrollToIndex);
    if (Math.abs(container.scrollTop - top) < 0.5) return;
    if (typeof container.scrollTo === 'function') container.scrollTo({ top, behavior: scrollBehavior });
    else container.scrollTop = top;
    // Instant scrolls land at once; the window follows without waiting for the scroll event.
    if (scrollBehavior !== 'smooth') setScrollTop(container.scrollTop);
  }, [scrollToIndex, layout, scrollBehavior]);

  const items: ReactNode[] = [];
  for (let index = built.first; index <= built.last; index++) {
    items.push(
      <div key={index} data-index={index} style={{ height: itemHeight(layout, index) }}>
        {renderItem(index)}
      </div>,
    );
  }

  return (
    <div
      ref={containerRef}
      onScroll={handleScroll}
      className={`overflow-auto focus:outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-blue-600 ${className}`}
      // A named region that takes focus, so the keyboard can scroll it and a screen reader finds it.
      role={ariaLabel ? 'region' : undefined}
      aria-label={ariaLabel}
      tabIndex={0}
      data-total-height={totalHeight(layout)}
    >
      <div style={{ height: built.topSpacer }} aria-hidden="true" />
      {items}
      <div style={{ height: built.bottomSpacer }} aria-hidden="true" />
    </div>
  );
}
