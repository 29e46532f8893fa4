import { describe, expect, it } from 'vitest';
import { estimatedItemHeight, firstPageSize, pageItemHeights, pageViewSize } from './pageItems';
import { computeVirtualWindow, layoutItems, totalHeight } from './virtualWindow';

describe('page item sizes', () => {
  it.each([
    { name: 'known first page', dims: [{ width: 612, height: 792 }], scale: 1, estimate: 832 },
    { name: 'known first page, zoomed', dims: [{ width: 612, height: 792 }], scale: 0.5, estimate: 436 },
    { name: 'sizes still unknown', dims: [], scale: 1, estimate: 840 },
    { name: 'unknown, zoomed', dims: [], scale: 2, estimate: 1640 },
  ])('estimate with $name', ({ dims, scale, estimate }) => {
    expect(estimatedItemHeight(firstPageSize(dims), scale)).toBe(estimate);
  });

  it('gives each position its page height plus the frame, unknown ones left to the estimate', () => {
    const dims = [{ width: 612, height: 792 }, { width: 792, height: 612 }];
    expect(pageItemHeights(3, dims, 2)).toEqual([1624, 1264, undefined]);
  });

  it.each([
    { size: { width: 612, height: 792 }, scale: 1.5, view: { width: 918, height: 1188 } },
    { size: undefined, scale: 1, view: { width: 600, height: 800 } },
    { size: { width: 0, height: 0 }, scale: 0.5, view: { width: 300, height: 400 } },
  ])('page view of $size at $scale', ({ size, scale, view }) => {
    expect(pageViewSize(size, scale)).toEqual(view);
  });

  it('keeps the scroll height equal to the sum of 300 item heights', () => {
    const dims = Array.from({ length: 300 }, (_, i) => (i % 2 ? { width: 612, height: 792 } : { width: 595, height: 842 }));
    const heights = pageItemHeights(300, dims, 1.25);
    const layout = layoutItems(300, estimatedItemHeight(firstPageSize(dims), 1.25), heights);
    const expected = heights.reduce<number>((sum, height) => sum + (height ?? 0), 0);
    expect(totalHeight(layout)).toBeCloseTo(expected, 6);
    expect(computeVirtualWindow(layout, 100_000, 900).totalHeight).toBeCloseTo(expected, 6);
  });
});
