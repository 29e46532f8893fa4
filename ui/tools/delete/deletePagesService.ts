import { jobs, type DocumentHandle } from '../../bridge';
import { apiJson } from '../../bridge/transport';
import type { EngineFile } from '../../app/download';

/**
 * A new engine file holding only `pagesToKeep` (1-based, in that order), copied as they are; with
 * no list, the document saved as it is. Aborting `signal` cancels the copy in the engine.
 */
export function deletePages(
  document: DocumentHandle,
  pagesToKeep: readonly number[] | undefined,
  signal?: AbortSignal,
): Promise<EngineFile> {
  return apiJson<EngineFile>(
    'POST',
    `documents/${encodeURIComponent(document.documentId)}/delete-pages`,
    pagesToKeep ? { pagesToKeep } : {},
    signal,
  );
}

/** The ascending 1-based numbers of the document's (nearly) blank pages, measured by the engine. */
export async function detectEmptyPages(
  document: DocumentHandle,
  contentThreshold: number,
  onProgress: (progress: number) => void,
  signal?: AbortSignal,
): Promise<number[]> {
  const { emptyPages } = await jobs.run<{ emptyPages: number[] }>(
    'empty-pages',
    { documentId: document.documentId, contentThreshold },
    { onProgress, signal },
  );
  return emptyPages;
}
