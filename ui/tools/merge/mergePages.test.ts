import { describe, expect, it } from 'vitest';
import { combinedPages, EVERY_PAGE_LAYOUT, layoutRefusal, mergeRequest, type MergeLayout } from './mergePages';
import type { QueueEntry } from './mergeQueue';

function entry(id: string, pageCount: number): QueueEntry {
  return {
    id,
    file: { fileId: `file-${id}`, name: `${id}.pdf`, size: 1, type: 'application/pdf' },
    pdfDocument: {},
    pageCount,
    order: 0,
    colorIndex: 0,
    pageSizes: [],
  } as unknown as QueueEntry;
}

const written = (queue: QueueEntry[], layout: MergeLayout) =>
  combinedPages(queue, layout).map(({ entry: from, pageNumber }) => `${from.id}${pageNumber}`);

describe('merged pages', () => {
  const fronts = entry('F', 3);
  it.each([
    [3, false, ['F1', 'B1', 'F2', 'B2', 'F3', 'B3']],
    [3, true, ['F1', 'B3', 'F2', 'B2', 'F3', 'B1']],
    [2, false, ['F1', 'B1', 'F2', 'B2', 'F3']],
    [2, true, ['F1', 'B2', 'F2', 'B1', 'F3']],
  ])('collates 3 fronts with %i backs (reversed: %s)', (backCount, reverseSecond, pages) => {
    expect(written([fronts, entry('B', backCount)], { ranges: {}, collate: true, reverseSecond })).toEqual(pages);
  });

  it('takes the pages typed on each card, file after file', () => {
    const layout = { ...EVERY_PAGE_LAYOUT, ranges: { F: 'z-2', B: ' ' } };
    const queue = [fronts, entry('B', 2)];
    expect(written(queue, layout)).toEqual(['F3', 'F2', 'B1', 'B2']);
    expect(mergeRequest(queue, layout)).toEqual({ fileIds: ['file-F', 'file-B'], pages: [[3, 2], null] });
    expect(mergeRequest(queue, EVERY_PAGE_LAYOUT)).toEqual({ fileIds: ['file-F', 'file-B'] });
  });

  it('names a range that names no page, and previews every page of that file meanwhile', () => {
    const layout = { ...EVERY_PAGE_LAYOUT, ranges: { F: '2-5' } };
    expect(layoutRefusal([fronts], layout)).toBe('F.pdf: Invalid page range: 2-5. Document has 3 pages.');
    expect(written([fronts], layout)).toEqual(['F1', 'F2', 'F3']);
  });

  it('collates only two files', () => {
    const layout = { ...EVERY_PAGE_LAYOUT, collate: true };
    expect(written([entry('A', 1), entry('B', 1), entry('C', 1)], layout)).toEqual(['A1', 'B1', 'C1']);
  });
});
