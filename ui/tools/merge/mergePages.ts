import { parsePageRanges } from '../../app/page-ranges';
import type { QueueEntry } from './mergeQueue';

/** A page of the merged document: which queued file it comes from and its page there. */
export interface CombinedPage {
  entry: QueueEntry;
  pageNumber: number;
}

/** How the queued files are joined: one after the other, or a duplex scan's two files page by page. */
export interface MergeLayout {
  /** Per entry id, the pages typed on its card ("1-3, 7"); empty or absent: every page. */
  ranges: Readonly<Record<string, string>>;
  collate: boolean;
  /** With `collate`: the second file's pages from its last. */
  reverseSecond: boolean;
}

export const EVERY_PAGE_LAYOUT: MergeLayout = { ranges: {}, collate: false, reverseSecond: false };

/** The pages an entry gives, null for every page, or why its typed range names none. */
export function entryPages(entry: QueueEntry, layout: MergeLayout): { pages: number[] | null; error?: string } {
  const text = layout.ranges[entry.id]?.trim() ?? '';
  if (text === '') return { pages: null };
  const result = parsePageRanges(text, entry.pageCount);
  return result.error !== undefined ? { pages: null, error: `${entry.file.name}: ${result.error}` } : { pages: result.pages };
}

/** Collating only joins two files. */
export function collates(queue: readonly QueueEntry[], layout: MergeLayout): boolean {
  return layout.collate && queue.length === 2;
}

/**
 * The merged document's pages in order, as the engine joins them: each file's pages (a faulty
 * range counts as every page until it is mended), file after file, or taken alternately when
 * collating (front 1, back 1, front 2, ...; pages one file has beyond the other's at the end).
 */
export function combinedPages(queue: readonly QueueEntry[], layout: MergeLayout): CombinedPage[] {
  const pagesOf = (entry: QueueEntry) =>
    (entryPages(entry, layout).pages ?? Array.from({ length: entry.pageCount }, (_, index) => index + 1)).map(
      (pageNumber) => ({ entry, pageNumber }),
    );
  if (!collates(queue, layout)) return queue.flatMap(pagesOf);
  const fronts = pagesOf(queue[0]);
  const backs = pagesOf(queue[1]);
  if (layout.reverseSecond) backs.reverse();
  const pages: CombinedPage[] = [];
  for (let index = 0; index < Math.max(fronts.length, backs.length); index += 1) {
    if (index < fronts.length) pages.push(fronts[index]);
    if (index < backs.length) pages.push(backs[index]);
  }
  return pages;
}

/** The merge job's request for the layout: per file its page numbers or null, and the collation. */
export function mergeRequest(queue: readonly QueueEntry[], layout: MergeLayout) {
  const pages = queue.map((entry) => entryPages(entry, layout).pages);
  return {
    fileIds: queue.map((entry) => entry.file.fileId),
    ...(pages.some((list) => list !== null) ? { pages } : {}),
    ...(collates(queue, layout) ? { collate: true, reverseSecond: layout.reverseSecond } : {}),
  };
}

/** The first typed range that names no pages, as the card says it. */
export function layoutRefusal(queue: readonly QueueEntry[], layout: MergeLayout): string | null {
  for (const entry of queue) {
    const { error } = entryPages(entry, layout);
    if (error) return error;
  }
  return null;
}
