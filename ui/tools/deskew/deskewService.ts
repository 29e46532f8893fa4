import { jobs, type DocumentHandle, type ProxyHandle } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import type { EngineFile, ProcessingOptions } from '../../app/download';
import type { AngleMap } from './deskewStore';

/** Grey level below which a pixel counts as ink. */
const INK_THRESHOLD = 200;
/** Secure Flattening's quality when the dialog gives none. */
const DEFAULT_FLATTEN_SCALE = 6;

/**
 * The correction angle of a page (1-based), measured by the engine on a rendering 2400 pixels
 * wide: through the rasteriser document when there is one, else from the document. A page the
 * engine cannot render gives 0; a failure to reach the engine is thrown.
 */
export async function detectSkewAngle(
  source: { proxy: ProxyHandle | null; document: DocumentHandle },
  pageNumber: number,
  signal?: AbortSignal,
): Promise<number> {
  const path = source.proxy
    ? `proxies/${encodeURIComponent(source.proxy.proxyId)}/detect-skew`
    : `documents/${encodeURIComponent(source.document.documentId)}/detect-skew`;
  const { angle } = await apiJson<{ angle: number }>('POST', path, { page: pageNumber, threshold: INK_THRESHOLD }, signal);
  return angle;
}

/**
 * The straightened document as a new engine file: every page whose angle is 0.1 or more in
 * magnitude turned about its centre, then flattened at the chosen quality when asked
 * (straightening takes the first half of the progress then), and given a text layer of its
 * scanned pages when `searchable` asks. The document itself is unchanged.
 */
export function straightenPDF(
  document: DocumentHandle | null,
  angles: AngleMap,
  flatten: boolean,
  { dpi, searchable, abortSignal }: ProcessingOptions,
  onProgress: (progress: number) => void,
): Promise<EngineFile> {
  if (!document) return Promise.reject(new Error('No PDF document available'));
  if (abortSignal?.aborted) return Promise.reject(new Error('Operation cancelled'));
  return jobs.run<EngineFile>(
    'deskew',
    {
      documentId: document.documentId,
      angles: { ...angles },
      flatten,
      scale: flatten ? (dpi ?? DEFAULT_FLATTEN_SCALE) : undefined,
      searchable,
    },
    { signal: abortSignal, onProgress },
  );
}
