/**
 * Pages named the way users type them, read exactly as the engine reads them: "1-3, 7, 10-z".
 * Items are separated by commas; an item is a page or a range "first-last"; a page is a number
 * (1-based), "z" (the last page) or "rN" (N-th from the end: r1 the last, r2 the one before).
 * Spaces are ignored and letters may be upper case; a range may run backwards ("z-1").
 */

export type PageRangeResult = { pages: number[]; error?: undefined } | { pages?: undefined; error: string };

const LARGEST_PAGE_NUMBER = 100_000_000;

interface Bound {
  value: number;
  fromEnd: boolean;
}

function readBound(written: string): Bound | null {
  const lower = written.toLowerCase();
  if (lower === 'z') return { value: 1, fromEnd: true };
  const fromEnd = lower.startsWith('r');
  const digits = fromEnd ? lower.slice(1) : lower;
  if (!/^\d{1,9}$/.test(digits)) return null;
  const value = Number(digits);
  return value <= LARGEST_PAGE_NUMBER ? { value, fromEnd } : null;
}

/** The pages named, in the order written (a page named twice is listed twice), or why not. */
export function parsePageRanges(text: string, pageCount: number): PageRangeResult {
  const items = text.replace(/\s+/g, '').split(',').filter((item) => item !== '');
  if (items.length === 0) return { error: 'No pages given' };
  const pages: number[] = [];
  for (const item of items) {
    const parts = item.split('-');
    const bounds = parts.length <= 2 ? parts.map(readBound) : [null];
    if (bounds.some((bound) => bound === null)) {
      return { error: `Invalid page range: "${item}". Use page numbers and ranges such as 1-3, 7, 10-z` };
    }
    const [first, last] = (bounds as Bound[]).map((bound) => (bound.fromEnd ? pageCount + 1 - bound.value : bound.value));
    const end = last ?? first;
    const inside = (page: number) => page >= 1 && page <= pageCount;
    if (!inside(first) || !inside(end)) {
      return { error: `Invalid page ${parts.length === 2 ? 'range' : 'number'}: ${item}. Document has ${pageCount} pages.` };
    }
    const step = first <= end ? 1 : -1;
    for (let page = first; ; page += step) {
      pages.push(page);
      if (page === end) break;
    }
  }
  return { pages };
}

/** The pages, each once and in document order, written as short as ranges make it: "1-3, 7". */
export function formatPageRanges(pages: Iterable<number>): string {
  const sorted = [...new Set(pages)].sort((a, b) => a - b);
  const items: string[] = [];
  for (let index = 0; index < sorted.length; ) {
    let end = index;
    while (end + 1 < sorted.length && sorted[end + 1] === sorted[end] + 1) end += 1;
    items.push(end === index ? `${sorted[index]}` : `${sorted[index]}-${sorted[end]}`);
    index = end + 1;
  }
  return items.join(', ');
}
