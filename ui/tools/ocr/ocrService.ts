import { jobs, type DocumentHandle } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import type { EngineFile, ProcessingOptions } from '../../app/download';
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

/**
 * The searchable document as a new engine file: the scanned pages (or all, when forced) given
 * their invisible text layer, turned upright when asked. The document itself is unchanged; the
 * download's Secure Flattening then flattens the result and reads it again.
 */
export function makeSearchable(
  document: DocumentHandle | null,
  settings: OcrSettings,
  { abortSignal }: ProcessingOptions,
  onProgress: (progress: number) => void,
): Promise<OcrResult> {
  if (!document) return Promise.reject(new Error('No PDF document available'));
  if (abortSignal?.aborted) return Promise.reject(new Error('Operation cancelled'));
  return jobs.run<OcrResult>('ocr', { documentId: document.documentId, ...settings }, { signal: abortSignal, onProgress });
}
