import { beforeEach, describe, expect, it } from 'vitest';
import { useSplitPointStore } from '../../app/state';
import { canToggleSplitPoint, outputColorIndex, outputOfPage, outputRanges } from './splitOutputs';

describe('output ranges', () => {
  it.each([
    { points: [4, 8], ranges: [{ start: 1, end: 3 }, { start: 4, end: 7 }, { start: 8, end: 10 }] },
    { points: [], ranges: [{ start: 1, end: 10 }] },
    { points: [10], ranges: [{ start: 1, end: 9 }, { start: 10, end: 10 }] },
    { points: [1, 4, 11], ranges: [{ start: 1, end: 3 }, { start: 4, end: 10 }] },
  ])('points $points of 10 pages', ({ points, ranges }) => {
    expect(outputRanges(10, points)).toEqual(ranges);
  });

  it('places each page in its output, coloured by its first page', () => {
    expect([1, 3, 4, 7, 8, 10].map((page) => outputOfPage(page, [4, 8]))).toEqual([
      { number: 1, firstPage: 1 },
      { number: 1, firstPage: 1 },
      { number: 2, firstPage: 4 },
      { number: 2, firstPage: 4 },
      { number: 3, firstPage: 8 },
      { number: 3, firstPage: 8 },
    ]);
    expect(outputColorIndex(1)).toBe(1);
    expect(outputColorIndex(7)).toBe(outputColorIndex(1));
    expect([4, 8].map(outputColorIndex)).toEqual([4, 2]);
  });

  it('never splits before page 1 or a one-page document', () => {
    expect(canToggleSplitPoint(1, 10)).toBe(false);
    expect(canToggleSplitPoint(2, 1)).toBe(false);
    expect(canToggleSplitPoint(10, 10)).toBe(true);
  });
});

describe('split point store', () => {
  beforeEach(() => useSplitPointStore.getState().reset());

  it('keeps the points unique and ascending', () => {
    const store = useSplitPointStore.getState();
    store.toggleSplitPoint(8);
    store.addSplitPoint(4);
    store.addSplitPoint(8);
    expect(useSplitPointStore.getState().splitPoints).toEqual([4, 8]);
    store.toggleSplitPoint(8);
    expect(useSplitPointStore.getState().splitPoints).toEqual([4]);
    store.setSplitPoints([9, 2, 9]);
    expect(useSplitPointStore.getState().splitPoints).toEqual([2, 9]);
    store.removeSplitPoint(2);
    store.reset();
    expect(useSplitPointStore.getState().splitPoints).toEqual([]);
  });
});
