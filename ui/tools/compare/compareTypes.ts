/** Records of a comparison as the engine answers them (boxes are fractions of the page as displayed). */

export interface BoundingBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type DiffType = 'match' | 'removed' | 'added' | 'changed';

export interface TextBlock {
  text: string;
  normalizedText: string;
  bbox: BoundingBox;
  pageNumber: number;
}

export interface DiffBlock extends TextBlock {
  diffType: DiffType;
}

export interface DiffPair {
  baseBlocks: DiffBlock[];
  compareBlocks: DiffBlock[];
}

export type Side = 'base' | 'compare';

export interface LineSegment {
  text: string;
  diffType: DiffType;
  hasLeadingSpace: boolean;
  bbox: BoundingBox;
}

/** A line of the listing: unchanged ("context"), only in the original ("removed") or only in the new file ("added"). */
export interface DiffLine {
  type: 'context' | 'removed' | 'added';
  text: string;
  segments: LineSegment[];
  target?: Side;
  bbox: BoundingBox;
  pageNumber: number;
  changed: boolean;
}

export type PageStatus = 'match' | 'modified' | 'missing' | 'added';

export interface PageResult {
  pageNumber: number;
  status: PageStatus;
  similarity: number;
  diffBlocks: DiffPair | null;
  /** The difference's lines, once it exists. */
  diffLines?: DiffLine[];
  /** The difference is still to be asked for; the engine keeps the pages' blocks until then. */
  diffPending: boolean;
}

export interface ComparisonResult {
  /** The engine's handle of the comparison, which holds the blocks of pages still to be diffed. */
  comparisonId: string;
  basePageCount: number;
  comparePageCount: number;
  pageResults: PageResult[];
}

export interface ComparisonProgress {
  stage: 'loading-base' | 'loading-compare' | 'comparing';
  processedPages: number;
  totalPages: number;
}

/** A word difference with its lines. */
export interface PageDiff extends DiffPair {
  lines: DiffLine[];
}
