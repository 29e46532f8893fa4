import { jobs } from '../../bridge';
import type { OpenedFile } from '../../app/state';
import type { BoundingBox, DiffBlock, Side } from './compareTypes';

/** Where ink was removed or added on a page, as fractions of the page from its top-left corner. */
export interface ChangedRegion extends BoundingBox {
  kind: 'added' | 'removed';
}

export interface VisualPageDifference {
  pageNumber: number;
  status: 'modified' | 'added' | 'missing';
  /** The share of the page's pixels that changed, 0 to 1. */
  changedShare: number;
  regions: ChangedRegion[];
}

export interface VisualComparisonResult {
  basePageCount: number;
  comparePageCount: number;
  /** Only the pages that differ, in page order. */
  pages: VisualPageDifference[];
}

/** Renders both files' pages at one resolution in the engine and compares them pixel by pixel. */
export function compareVisually(
  base: OpenedFile,
  compare: OpenedFile,
  options: { ignoreAntialiasing: boolean; signal?: AbortSignal },
): Promise<VisualComparisonResult> {
  return jobs.run<VisualComparisonResult>(
    'compare-visual',
    { baseFileId: base.fileId, compareFileId: compare.fileId, ignoreAntialiasing: options.ignoreAntialiasing },
    { signal: options.signal },
  );
}

/**
 * The overlay of one side's page: on the original the ink that went (red), on the new version
 * the ink that came (green), drawn as the text mode draws its highlights.
 */
export function visualHighlights(result: VisualComparisonResult | null, side: Side, pageNumber: number): DiffBlock[] {
  const page = result?.pages.find((entry) => entry.pageNumber === pageNumber);
  const kind = side === 'base' ? 'removed' : 'added';
  return (page?.regions ?? [])
    .filter((region) => region.kind === kind)
    .map(({ x, y, width, height }) => ({ text: '', normalizedText: '', bbox: { x, y, width, height }, pageNumber, diffType: kind }));
}

/** "2.35% of pixels changed", or what a page one side lacks is. */
export function changeSummary(page: VisualPageDifference): string {
  if (page.status === 'added') return 'New page';
  if (page.status === 'missing') return 'Missing page';
  return `${(Math.round(page.changedShare * 10000) / 100).toFixed(2)}% of pixels changed`;
}
