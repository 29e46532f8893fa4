import { jobs, type DocumentHandle } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import { flattenFile, releaseResult, type EngineFile, type ProcessingOptions } from '../../app/download';
import type { OcrSettings } from './ocrSettings';

/** What the engine says about the job's pages besides the file (1-based page numbers). */
export interface OcrResult extends EngineFile {
  recognised: number[];
  skipped: number[];
  turned: Array<{ page: number; rotation: number }>;
}

/** For each page in order, whether it has real text (true) or is a scan (false). */
export async function textPages(document: DocumentHandle, signal?: AbortSignal): Promise<boolean[]> {
  const path = `documents/${encodeURIComponent(document.documentId)}/text-pages`;
  const { hasText } = await apiJson<{ hasText: boolean[] }>('POST', path, {}, signal);
  return hasText;
}

/** The recognition languages installed beside the engine ("eng", "deu", ...). */
export async function ocrLanguages(signal?: AbortSignal): Promise<string[]> {
  const { languages } = await apiJson<{ languages: string[] }>('POST', 'tools/ocr-languages', {}, signal);
  return languages;
}

/** Secure Flattening's quality when the dialog gives none. */
const DEFAULT_FLATTEN_SCALE = 6;

/**
 * The searchable document as a new engine file: the scanned pages (or all, when forced) given
 * their invisible text layer, turned upright when asked; flattened at the chosen quality when
 * asked (reading takes the first half of the progress then), the page images read again with
 * "Keep text searchable". The document itself is unchanged.
 */
export async function makeSearchable(
  document: DocumentHandle | null,
  settings: OcrSettings,
  flatten: boolean,
  { dpi, searchable, abortSignal }: ProcessingOptions,
  onProgress: (progress: number) => void,
): Promise<EngineFile> {
  if (!document) throw new Error('No PDF document available');
  if (abortSignal?.aborted) throw new Error('Operation cancelled');
  const read = await jobs.run<OcrResult>(
    'ocr',
    { documentId: document.documentId, ...settings },
    { signal: abortSignal, onProgress: (p) => onProgress(flatten ? Math.round(0.5 * p) : p) },
  );
  if (!flatten) return read;
  try {
    return await flattenFile(read.fileId, {
      searchable,
      scale: dpi ?? DEFAULT_FLATTEN_SCALE,
      signal: abortSignal,
      onProgress: (p) => onProgress(50 + Math.round(0.5 * p)),
    });
  } finally {
    releaseResult(read);
  }
}
