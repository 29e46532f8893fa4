import { describe, expect, it } from 'vitest';
import {
  computeVirtualWindow,
  itemAtViewportMiddle,
  itemStart,
  layoutItems,
  totalHeight,
  type ItemLayout,
} from './virtualWindow';

const sum = (values: readonly number[]) => values.reduce((a, b) => a + b, 0);

/** The window rules applied by walking item by item, to check the binary searches against. */
function walkedWindow(layout: ItemLayout, p: number, v: number) {
  const { starts, count, estimate } = layout;
  let first = 0;
  while (first < count && starts[first] < p - 2 * estimate) first++;
  if (first === count) first = count - 1;
  while (first > 0 && starts[first] > p) first--;
  first = Math.max(0, first - 2);
  let last = first;
  while (starts[last] < p + v && last < count - 1) last++;
  last = Math.min(count - 1, last + 2);
  return { first, last };
}

describe('layoutItems', () => {
  it.each([
    { name: 'all known', heights: [100, 200, 50], starts: [0, 100, 300, 350] },
    { name: 'sizes still unknown', heights: [], starts: [0, 80, 160, 240] },
    { name: 'some unknown', heights: [100, undefined, 50], starts: [0, 100, 180, 230] },
    { name: 'bad values take the estimate', heights: [Number.NaN, -5, Infinity], starts: [0, 80, 160, 240] },
    { name: 'zero heights are real', heights: [0, 0, 30], starts: [0, 0, 0, 30] },
  ])('offsets when $name', ({ heights, starts }) => {
    const layout = layoutItems(3, 80, heights);
    expect(Array.from(layout.starts)).toEqual(starts);
    expect(totalHeight(layout)).toBe(starts[3]);
    expect(itemStart(layout, 2)).toBe(starts[2]);
  });

  it('moves later items once the sizes arrive', () => {
    const before = layoutItems(3, 840, []);
    const after = layoutItems(3, 840, [1040, 640, 1040]);
    expect(itemStart(before, 2)).toBe(1680);
    expect(itemStart(after, 2)).toBe(1680);
    expect(itemStart(after, 3)).toBe(2720);
  });
});

describe('computeVirtualWindow with per-item heights', () => {
  // 300 pages of mixed sizes: letter pages with a landscape one every 7th.
  const heights = Array.from({ length: 300 }, (_, i) => (i % 7 === 3 ? 652 : 832));
  const layout = layoutItems(300, 832, heights);

  it.each([0, 1, 831, 832, 5000, 120_000, totalHeight(layout) - 700, totalHeight(layout) + 5000, -50])(
    'at scroll position %d matches the item-by-item rules and keeps the full height',
    (p) => {
      const window = computeVirtualWindow(layout, p, 700);
      expect({ first: window.first, last: window.last }).toEqual(walkedWindow(layout, p, 700));
      expect(window.totalHeight).toBe(sum(heights));
      const built = heights.slice(window.first, window.last + 1);
      expect(window.topSpacer + sum(built) + window.bottomSpacer).toBe(sum(heights));
      // A handful of pages, never the document.
      expect(window.last - window.first + 1).toBeLessThanOrEqual(10);
    },
  );

  it('builds the visible items, the look-behind and the overscan', () => {
    const uniform = layoutItems(12, 100, Array(12).fill(100));
    // Visible: items 3 (from 350) to 5 (up to 550). Item 2 is the first starting
    // at or after 350 - 2 * 100, two more above it; item 6 is the first starting
    // at or after 550, two more below it.
    expect(computeVirtualWindow(uniform, 350, 200)).toEqual({
      first: 0,
      last: 8,
      topSpacer: 0,
      bottomSpacer: 300,
      totalHeight: 1200,
    });
    expect(computeVirtualWindow(uniform, 650, 200)).toMatchObject({ first: 3, last: 11, topSpacer: 300, bottomSpacer: 0 });
  });

  it('clips the overscan at both ends', () => {
    const short = layoutItems(3, 100, [100, 100, 100]);
    expect(computeVirtualWindow(short, 0, 1000)).toMatchObject({ first: 0, last: 2, topSpacer: 0, bottomSpacer: 0 });
  });

  it('finds a tall page straddling the top edge', () => {
    // Item 1 is ten estimates tall; scrolled deep into it.
    const tall = layoutItems(6, 100, [100, 1000, 100, 100, 100, 100]);
    const window = computeVirtualWindow(tall, 900, 100);
    expect(window.first).toBe(0);
    expect(window.last).toBeGreaterThanOrEqual(3);
  });

  it('builds only the end of the list when the scroll position lies past it', () => {
    // A stale position after zooming out must not build all 300 pages.
    const window = computeVirtualWindow(layout, totalHeight(layout) * 3, 700);
    expect(window.last).toBe(299);
    expect(window.first).toBe(297);
    expect(window.bottomSpacer).toBe(0);
  });

  it('copes with zero-height items', () => {
    const zeros = layoutItems(8, 100, [0, 0, 0, 100, 0, 0, 100, 0]);
    const window = computeVirtualWindow(zeros, 100, 50);
    expect(window).toEqual({ ...walkedWindow(zeros, 100, 50), topSpacer: 0, bottomSpacer: 0, totalHeight: 200 });
  });

  it('builds nothing for an empty list', () => {
    expect(computeVirtualWindow(layoutItems(0, 840, []), 0, 700)).toEqual({
      first: 0,
      last: -1,
      topSpacer: 0,
      bottomSpacer: 0,
      totalHeight: 0,
    });
  });
});

describe('computeVirtualWindow without per-item heights', () => {
  const layout = layoutItems(300, 100);

  it.each([
    { p: 0, v: 250, first: 0, last: 5 },
    { p: 1000, v: 250, first: 8, last: 15 },
    { p: 1050, v: 260, first: 8, last: 16 },
    { p: 29_800, v: 250, first: 296, last: 299 },
    { p: 90_000, v: 250, first: 299, last: 299 },
    { p: -2000, v: 250, first: 0, last: 0 },
  ])('scroll $p, height $v builds $first..$last', ({ p, v, first, last }) => {
    const window = computeVirtualWindow(layout, p, v);
    expect({ first: window.first, last: window.last }).toEqual({ first, last });
    expect(window.topSpacer).toBe(first * 100);
    expect(window.bottomSpacer).toBe((299 - last) * 100);
    expect(window.totalHeight).toBe(30_000);
  });
});

describe('itemAtViewportMiddle', () => {
  const layout = layoutItems(3, 100, [100, 200, 100]);

  it.each([
    { p: 0, v: 100, item: 0, why: 'middle at 50' },
    { p: 0, v: 200, item: 1, why: 'middle at 100 is the end of item 0, not past it' },
    { p: 149, v: 100, item: 1, why: 'middle at 199' },
    { p: 250, v: 100, item: 2, why: 'middle at 300 has crossed into item 2' },
    { p: 5000, v: 100, item: 2, why: 'past the end stays on the last item' },
    { p: -300, v: 100, item: 0, why: 'above the top' },
  ])('$why', ({ p, v, item }) => {
    expect(itemAtViewportMiddle(layout, p, v)).toBe(item);
  });

  it('is -1 for an empty list', () => {
    expect(itemAtViewportMiddle(layoutItems(0, 100), 0, 100)).toBe(-1);
  });
});
