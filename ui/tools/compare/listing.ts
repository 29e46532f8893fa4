import type { DiffLine, PageResult, PageStatus } from './compareTypes';

/** A card of the listing: a page result (or a slice of the whole-document result) and its lines. */
export interface ListingCard {
  key: string;
  result: PageResult;
  lines: DiffLine[];
}

export type ListingSection = ListingCard[];

const MAX_RESULTS_PER_SECTION = 25;
const MAX_LINES_PER_SECTION = 1000;
/** What a page still waiting for its difference weighs in a section. */
const PENDING_WEIGHT = 10;

function hasMarkedBlock(result: PageResult): boolean {
  const diff = result.diffBlocks;
  if (!diff) return false;
  return [...diff.baseBlocks, ...diff.compareBlocks].some((block) => block.diffType !== 'match');
}

/** Page by page: results that are not "match", or whose difference marks a word; whole document: the one result. */
export function listedResults(results: PageResult[], compareByPages: boolean): PageResult[] {
  if (!compareByPages) return results.slice(0, 1);
  return results.filter((result) => result.status !== 'match' || hasMarkedBlock(result));
}

/** The listing cut into sections of at most 25 results or 1,000 lines. */
export function listingSections(results: PageResult[], compareByPages: boolean): ListingSection[] {
  const listed = listedResults(results, compareByPages);
  if (!compareByPages) {
    const result = listed[0];
    if (!result) return [];
    const lines = result.diffLines ?? [];
    if (lines.length <= MAX_LINES_PER_SECTION) return [[{ key: 'whole', result, lines }]];
    const sections: ListingSection[] = [];
    for (let start = 0; start < lines.length; start += MAX_LINES_PER_SECTION) {
      sections.push([{ key: `whole-${start}`, result, lines: lines.slice(start, start + MAX_LINES_PER_SECTION) }]);
    }
    return sections;
  }
  const sections: ListingSection[] = [];
  let current: ListingSection = [];
  let weight = 0;
  for (const result of listed) {
    const lines = result.diffLines ?? [];
    const own = result.diffPending && lines.length === 0 ? PENDING_WEIGHT : Math.max(1, lines.length);
    if (current.length > 0 && (current.length >= MAX_RESULTS_PER_SECTION || weight + own > MAX_LINES_PER_SECTION)) {
      sections.push(current);
      current = [];
      weight = 0;
    }
    current.push({ key: `page-${result.pageNumber}`, result, lines });
    weight += own;
  }
  if (current.length > 0) sections.push(current);
  return sections;
}

/** The lines a card shows: with the filter on, only added and removed lines and changed ones. */
export function visibleLines(lines: DiffLine[], onlyChanged: boolean): DiffLine[] {
  return onlyChanged ? lines.filter((line) => line.type !== 'context' || line.changed) : lines;
}

export const STATUS_LABELS: Record<PageStatus, string> = {
  match: 'Match',
  modified: 'Modified',
  missing: 'Missing Page',
  added: 'New Page',
};

export function similarityText(similarity: number): string {
  return `Similarity ${Math.round(similarity * 100)}%`;
}
