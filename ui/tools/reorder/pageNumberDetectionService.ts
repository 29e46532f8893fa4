import { jobs, type DocumentHandle } from '../../bridge';
import { flattenFile, releaseResult, type EngineFile, type ProcessingOptions } from '../../app/download';
import { apiJson } from '../../bridge/transport';

/** What the engine read on one page (1-based page). */
export interface PageReading {
  page: number;
  text: string;
  confidence: number;
}

/** The scan's outcome: every page's number, the suggested order (1-based pages) and its verdict. */
export interface PageNumberScan {
  pages: { page: number; number: number | null; confidence: number; text: string }[];
  suggestion: number[] | null;
  status: string;
}

export interface ScanCallbacks {
  /** (current, total) before each page. */
  onProgress: (current: number, total: number) => void;
  /** After each page, in page order. */
  onPageResult: (pageIndex: number, text: string, confidence: number) => void;
  signal?: AbortSignal;
}

interface ScanDetail {
  current: number;
  total: number;
  pages: PageReading[];
}

const POLL_MS = 10_000;

/**
 * Reads the printed page numbers of the document in its own order (a job in the engine, which
 * reads every page's bottom strip with Tesseract). Progress and page results are passed on as
 * they arrive, in page order; aborting `signal` cancels the scan.
 */
export async function detectPageNumbers(document: DocumentHandle, callbacks: ScanCallbacks): Promise<PageNumberScan> {
  const { onProgress, onPageResult, signal } = callbacks;
  const jobId = await jobs.start('detect-page-numbers', { documentId: document.documentId });
  let reportedPages = 0;
  let reportedCurrent = 0;
  const passOn = (detail: ScanDetail | undefined) => {
    if (!detail) return;
    // A poll may skip states: every page read since the last one is passed on, in order.
    for (; reportedPages < detail.pages.length; reportedPages += 1) {
      const reading = detail.pages[reportedPages];
      if (reportedCurrent < reading.page) onProgress((reportedCurrent = reading.page), detail.total);
      onPageResult(reading.page - 1, reading.text, reading.confidence);
    }
    if (detail.current > reportedCurrent) onProgress((reportedCurrent = detail.current), detail.total);
  };
  try {
    for (;;) {
      if (signal?.aborted) throw new Error('Page number detection cancelled');
      const status = await jobs.poll<PageNumberScan>(jobId, POLL_MS, signal);
      passOn(status.detail as ScanDetail | undefined);
      if (status.state === 'done') return status.result as PageNumberScan;
      if (status.state !== 'running') throw new Error(status.error || 'Unknown error');
    }
  } finally {
    void jobs.release(jobId).catch(() => undefined);
  }
}

/**
 * The document with its pages in `order` (0-based indexes), as a new engine file; flattened at
 * the chosen quality when asked. The opened document keeps its own order.
 */
export async function reorderDocument(
  document: DocumentHandle | null,
  order: readonly number[],
  flatten: boolean,
  { dpi, searchable, abortSignal }: ProcessingOptions,
): Promise<EngineFile> {
  if (!document) throw new Error('No document data available');
  const reordered = await apiJson<EngineFile>(
    'POST',
    `documents/${encodeURIComponent(document.documentId)}/reorder`,
    { order: order.map((index) => index + 1) },
    abortSignal,
  );
  if (!flatten) return reordered;
  try {
    return await flattenFile(reordered.fileId, { searchable, scale: dpi ?? 6, signal: abortSignal });
  } finally {
    releaseResult(reordered);
  }
}
