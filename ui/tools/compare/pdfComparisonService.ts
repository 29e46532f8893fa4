import { jobs } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import type { OpenedFile } from '../../app/state';
import type { ComparisonProgress, ComparisonResult, PageDiff, TextBlock } from './compareTypes';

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
      { signal, onDetail: (detail) => onProgress?.(detail as ComparisonProgress) },
    );
  }

  /** The word difference of two pages' blocks and its lines; every block "changed" when it cannot be computed. */
  async computeDiffOverlay(baseBlocks: TextBlock[], compareBlocks: TextBlock[], signal?: AbortSignal): Promise<PageDiff> {
    // Let the screen paint before the request is built.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return apiJson<PageDiff>('POST', 'tools/compare-diff', { baseBlocks, compareBlocks }, signal);
  }
}

export const pdfComparisonService = new PDFComparisonService();
