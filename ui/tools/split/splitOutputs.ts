/** One output document of a split: pages `start` to `end`, 1-based and inclusive. */
export interface OutputRange {
  start: number;
  end: number;
}

/** The ranges the sorted split points cut an n-page document into; points outside 2..n are ignored. */
export function outputRanges(pageCount: number, splitPoints: readonly number[]): OutputRange[] {
  const starts = [1, ...splitPoints.filter((point) => point > 1 && point <= pageCount)];
  return starts.map((start, index) => ({ start, end: index + 1 < starts.length ? starts[index + 1] - 1 : pageCount }));
}

/** The output a page belongs to: its number k (from 1) and its first page. */
export function outputOfPage(page: number, splitPoints: readonly number[]): { number: number; firstPage: number } {
  const before = splitPoints.filter((point) => point > 1 && point <= page);
  return { number: before.length + 1, firstPage: before.length > 0 ? before[before.length - 1] : 1 };
}

/** An output's colour: (13 x its first page) mod 6, so outputs starting at pages 1 and 7 match. */
export function outputColorIndex(firstPage: number): number {
  return (13 * firstPage) % 6;
}

/** Whether clicking the page may add or remove a split point there. */
export function canToggleSplitPoint(page: number, pageCount: number): boolean {
  return pageCount >= 2 && page > 1 && page <= pageCount;
}
