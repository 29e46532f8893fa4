import { jobs } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import type { OpenedFile } from '../../app/state';
import type { ComparisonProgress, ComparisonResult, PageDiff } from './compareTypes';

export interface CompareOptions {
  compareByPages?: boolean;
  onProgress?: (progress: ComparisonProgress) => void;
  signal?: AbortSignal;
}

/**
 * Compares the text of two opened files in the engine. A comparison is a job that reads both
 * files and scores each page pair; the word difference of a page is asked for afterwards, one
 * page at a time, while the listing is already shown.
 */
export class PDFComparisonService {
  /** Fails with "Both files must be valid PDFs" when either file is not a PDF, or the engine's message. */
  compareDocuments(base: OpenedFile, compare: OpenedFile, options: CompareOptions = {}): Promise<ComparisonResult> {
    const { compareByPages = true, onProgress, signal } = options;
    return jobs.run<ComparisonResult>(
      'compare',
      { baseFileId: base.fileId, compareFileId: compare.fileId, compareByPages },
      {
        signal,
        onDetail: (detail) => onProgress?.(detail as ComparisonProgress),
        // Aborted just as it completed: nobody will use that comparison.
        onAbandonedResult: (result) => void this.release(result.comparisonId).catch(() => undefined),
      },
    );
  }

  /**
   * The word difference of one page of a comparison and its lines; the engine marks every block
   * "changed" when it cannot compute it.
   */
  async computeDiffOverlay(comparisonId: string, pageNumber: number, signal?: AbortSignal): Promise<PageDiff> {
    // Let the screen paint before the difference is asked for.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return apiJson<PageDiff>('POST', 'tools/compare-diff', { comparisonId, pageNumber }, signal);
  }

  /** Lets the engine forget a comparison and the blocks it still holds. */
  async release(comparisonId: string): Promise<void> {
    await apiJson('POST', 'tools/compare-release', { comparisonId });
  }
}

export const pdfComparisonService = new PDFComparisonService();
