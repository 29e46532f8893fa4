import { jobs, type DocumentHandle } from '../../bridge';
import { readRenderedImage } from '../../bridge/images';
import { apiRaw } from '../../bridge/transport';
import type { EngineFile, ProcessingOptions } from '../../app/download';
import type { ResultPreview } from '../../render/pages';
import type { PageNumberConfig } from './pageNumberSettings';

/** Result previews are rendered at this many pixels per point. */
const PREVIEW_SCALE = 2;

/**
 * One page of the document as the numbered result shows it, rendered by the engine from a copy
 * of that page alone (the document itself stays unnumbered). Aborting `signal` cancels the
 * engine's work.
 */
export async function numberedPagePreview(
  document: DocumentHandle,
  pageNumber: number,
  settings: PageNumberConfig,
  signal: AbortSignal,
): Promise<ResultPreview> {
  const response = await apiRaw(
    'POST',
    `documents/${encodeURIComponent(document.documentId)}/numbered-preview`,
    { page: pageNumber, pageNumberConfig: settings, scale: PREVIEW_SCALE },
    signal,
  );
  const image = await readRenderedImage(response);
  const url = URL.createObjectURL(image.blob);
  return { url, cleanup: () => URL.revokeObjectURL(url) };
}

/**
 * A numbered copy of the document as a new engine file, flattened at the chosen quality when
 * asked (numbering takes the first half of the progress then). The document stays unnumbered.
 */
export function addPageNumbers(
  document: DocumentHandle | null,
  settings: PageNumberConfig,
  flatten: boolean,
  { dpi, abortSignal }: ProcessingOptions,
  onProgress: (progress: number) => void,
): Promise<EngineFile> {
  if (!document) return Promise.reject(new Error('No PDF loaded'));
  return jobs.run<EngineFile>(
    'page-numbers',
    { documentId: document.documentId, pageNumberConfig: settings, flatten, scale: flatten ? dpi : undefined },
    { signal: abortSignal, onProgress },
  );
}
