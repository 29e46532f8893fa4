import { describe, expect, it } from 'vitest';
import type { OpenedFile } from '../../app/state';
import type { PDFDocument } from '../../render/pdfService';
import {
  appendEntries,
  badgeName,
  downloadRefusal,
  MERGE_SIZE_LIMIT,
  moveEntry,
  newEntryId,
  removeEntry,
  shortenedFileName,
  totalPageCount,
  type AcceptedFile,
} from './mergeQueue';
import { combinedPages, EVERY_PAGE_LAYOUT } from './mergePages';

function accepted(name: string, pageCount: number, size = 1000): AcceptedFile {
  const file: OpenedFile = { fileId: `file-${name}`, name, size, lastModified: 0, type: 'application/pdf' };
  return { file, pdfDocument: { documentId: name, pageCount } as PDFDocument, pageCount, pageSizes: [] };
}

const names = (queue: { file: { name: string } }[]) => queue.map((entry) => entry.file.name);

describe('merge queue', () => {
  it('colours files by their place when added and keeps the colour when the queue changes', () => {
    const queue = appendEntries([], [accepted('A', 2), accepted('B', 1), accepted('C', 3)]);
    expect(queue.map((entry) => entry.colorIndex)).toEqual([0, 1, 2]);
    expect(totalPageCount(queue)).toBe(6);

    const reordered = moveEntry(queue, 2, 0);
    expect(names(reordered)).toEqual(['C', 'A', 'B']);
    expect(reordered.map((entry) => [entry.order, entry.colorIndex])).toEqual([[0, 2], [1, 0], [2, 1]]);

    // Remove A from A, B; then D takes index 1, B's colour.
    const [a, b] = appendEntries([], [accepted('A', 2), accepted('B', 1)]);
    const withD = appendEntries(removeEntry([a, b], a.id), [accepted('D', 1)]);
    expect(withD.map((entry) => [entry.file.name, entry.order, entry.colorIndex])).toEqual([['B', 0, 1], ['D', 1, 1]]);
  });

  it('finds each combined page in its file', () => {
    const queue = moveEntry(appendEntries([], [accepted('A', 2), accepted('B', 1), accepted('C', 3)]), 2, 0);
    const pages = combinedPages(queue, EVERY_PAGE_LAYOUT).map(({ entry, pageNumber }) => `${entry.file.name}${pageNumber}`);
    expect(pages).toEqual(['C1', 'C2', 'C3', 'A1', 'A2', 'B1']);
  });

  it.each([
    { files: [accepted('A', 2)], refusal: 'At least two documents are required for combining' },
    { files: [accepted('A', 2, MERGE_SIZE_LIMIT - 10), accepted('B', 1, 11)], refusal: 'Total document size exceeds 500MB limit' },
    { files: [accepted('A', 2, MERGE_SIZE_LIMIT - 10), accepted('B', 1, 10)], refusal: null },
    { files: [accepted('A', 2), accepted('B', 0)], refusal: 'Document B has no pages' },
  ])('download check: $refusal', ({ files, refusal }) => {
    expect(downloadRefusal(appendEntries([], files))).toBe(refusal);
  });

  it('shortens names for the cards and the badges', () => {
    const thirty = 'abcdefghijklmnopqrstuvwxyz.pdf';
    expect(shortenedFileName(thirty)).toBe('abcdefghijklmnopqr....pdf');
    expect(shortenedFileName(thirty)).toHaveLength(25);
    expect(shortenedFileName('short.pdf')).toBe('short.pdf');
    expect(badgeName(thirty)).toBe('abcdefghijklmnopqrst...');
    expect(badgeName('a.pdf')).toBe('a.pdf');
    expect(newEntryId(1234, () => 0.5)).toMatch(/^doc-1234-[0-9a-z]{9}$/);
  });
});
