import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubLayout } from './layoutStubs.testing';
import { VirtualList, type ListScroll } from './VirtualList';

beforeEach(() => stubLayout(1000, 800));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// 300 Letter pages at scale 1 (832 px items) with a landscape page (652 px) every 7th.
const heights = Array.from({ length: 300 }, (_, i) => (i % 7 === 3 ? 652 : 832));
const total = heights.reduce((sum, h) => sum + h, 0);
const startOf = (index: number) => heights.slice(0, index).reduce((sum, h) => sum + h, 0);

function renderList(props: Partial<Parameters<typeof VirtualList>[0]> = {}) {
  const utils = render(
    <VirtualList
      aria-label="Pages"
      itemCount={300}
      estimatedItemHeight={832}
      itemHeights={heights}
      renderItem={(index) => <span>item {index}</span>}
      {...props}
    />,
  );
  const list = utils.getByLabelText('Pages');
  const built = () => [...list.querySelectorAll<HTMLElement>('[data-index]')].map((item) => Number(item.dataset.index));
  const spacers = () => {
    const children = [...list.children] as HTMLElement[];
    return [children[0], children[children.length - 1]].map((spacer) => parseFloat(spacer.style.height));
  };
  const scrollTo = (top: number) => {
    list.scrollTop = top;
    fireEvent.scroll(list);
  };
  return { ...utils, list, built, spacers, scrollTo };
}

describe('VirtualList', () => {
  // Visible height 800: the look-behind of two estimates and the overscan of 2 on both sides.
  it.each([
    { scrollTop: 0, first: 0, last: 3 },
    { scrollTop: startOf(150), first: 146, last: 154 },
    { scrollTop: startOf(150) + 500, first: 147, last: 154 },
    { scrollTop: total - 800, first: 295, last: 299 },
  ])('builds items $first..$last of 300 at scroll $scrollTop, with spacers summing to the total', ({ scrollTop, first, last }) => {
    const { built, spacers, scrollTo } = renderList();
    scrollTo(scrollTop);
    const items = built();
    expect(items[0]).toBe(first);
    expect(items[items.length - 1]).toBe(last);
    const [top, bottom] = spacers();
    expect(top).toBe(startOf(first));
    const itemsHeight = items.reduce((sum, index) => sum + heights[index], 0);
    expect(top + itemsHeight + bottom).toBe(total);
    expect(items).toEqual(Array.from({ length: last - first + 1 }, (_, i) => first + i));
  });

  it('gives every built item its exact height', () => {
    const { list, scrollTo } = renderList();
    scrollTo(startOf(3));
    for (const item of list.querySelectorAll<HTMLElement>('[data-index]')) {
      expect(parseFloat(item.style.height)).toBe(heights[Number(item.dataset.index)]);
    }
  });

  it('uses the estimate for items whose height is unknown, and moves later items once it arrives', () => {
    const unknown: (number | undefined)[] = Array.from({ length: 300 }, () => undefined);
    const { list, rerender, scrollTo, built } = renderList({ itemHeights: unknown, estimatedItemHeight: 840 });
    expect(list.dataset.totalHeight).toBe(String(300 * 840));
    scrollTo(840 * 10);
    expect(built()).toEqual([6, 7, 8, 9, 10, 11, 12, 13]);
    rerender(
      <VirtualList aria-label="Pages" itemCount={300} estimatedItemHeight={840} itemHeights={heights} renderItem={(i) => i} />,
    );
    expect(list.dataset.totalHeight).toBe(String(total));
  });

  it('scrolls a target item to the top, again when the heights change, and says so on its own scroll', () => {
    const onScroll = vi.fn<(scroll: ListScroll) => void>();
    const { list, rerender } = renderList({ scrollToIndex: 10, onScroll });
    expect(list.scrollTop).toBe(startOf(10));
    const doubled = heights.map((h) => h * 2);
    rerender(
      <VirtualList
        aria-label="Pages"
        itemCount={300}
        estimatedItemHeight={832}
        itemHeights={doubled}
        renderItem={(i) => i}
        scrollToIndex={10}
        onScroll={onScroll}
      />,
    );
    expect(list.scrollTop).toBe(startOf(10) * 2);
    act(() => {
      fireEvent.scroll(list);
    });
    expect(onScroll.mock.lastCall?.[0].atScrollTarget).toBe(true);
    list.scrollTop += 300;
    fireEvent.scroll(list);
    expect(onScroll.mock.lastCall?.[0]).toMatchObject({ atScrollTarget: false, viewportHeight: 800 });
  });

  it('counts a target the end of the list keeps from the top as reached', () => {
    const onScroll = vi.fn<(scroll: ListScroll) => void>();
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(2000);
    const { list } = renderList({ scrollToIndex: 299, onScroll });
    // A browser stops at the largest scroll position, short of the last item's start.
    list.scrollTop = total - 2000;
    fireEvent.scroll(list);
    expect(onScroll.mock.lastCall?.[0].atScrollTarget).toBe(true);
  });
});
