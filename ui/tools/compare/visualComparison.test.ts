import { describe, expect, it } from 'vitest';
import { changeSummary, visualHighlights, type VisualComparisonResult } from './visualComparison';

const result: VisualComparisonResult = {
  basePageCount: 3,
  comparePageCount: 4,
  pages: [
    {
      pageNumber: 2,
      status: 'modified',
      changedShare: 0.02345,
      regions: [
        { x: 0.1, y: 0.2, width: 0.3, height: 0.01, kind: 'removed' },
        { x: 0.5, y: 0.2, width: 0.1, height: 0.01, kind: 'added' },
      ],
    },
    { pageNumber: 4, status: 'added', changedShare: 1, regions: [] },
  ],
};

describe('visual comparison', () => {
  it('shows the removed ink on the original and the added ink on the new version', () => {
    expect(visualHighlights(result, 'base', 2).map((block) => [block.diffType, block.bbox.x])).toEqual([['removed', 0.1]]);
    expect(visualHighlights(result, 'compare', 2).map((block) => [block.diffType, block.bbox.x])).toEqual([['added', 0.5]]);
    expect(visualHighlights(result, 'compare', 1)).toEqual([]);
    expect(visualHighlights(null, 'base', 2)).toEqual([]);
  });

  it.each([
    [result.pages[0], '2.35% of pixels changed'],
    [result.pages[1], 'New page'],
    [{ ...result.pages[1], status: 'missing' as const }, 'Missing page'],
  ])('sums up a page as %#', (page, text) => {
    expect(changeSummary(page)).toBe(text);
  });
});
