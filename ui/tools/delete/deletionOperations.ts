import { DEFAULT_QUALITY_FACTOR, flattenFile, releaseResult, type EngineFile, type ProcessingOptions } from '../../app/download';
import type { DocumentHandle } from '../../bridge';
import { deletePages } from './deletePagesService';
import { pagesToKeep } from './deletionStore';

export const NO_PAGE_LEFT = 'At least one page must remain in the document';
export const NO_PAGE_LEFT_ON_DOWNLOAD = 'At least one page must remain in the document. Please deselect some pages.';

function cancelledError(): Error {
  return new Error('Operation cancelled');
}

/** "Apply & Proceed": the unmarked pages in their order, never an empty document. */
export function applyDeletion(
  document: DocumentHandle | null,
  pageCount: number,
  deletedPages: ReadonlySet<number>,
  signal?: AbortSignal,
): Promise<EngineFile> {
  if (!document) return Promise.reject(new Error('No PDF document available'));
  const keep = pagesToKeep(pageCount, deletedPages);
  if (keep.length === 0) return Promise.reject(new Error(NO_PAGE_LEFT));
  return deletePages(document, keep, signal);
}

/**
 * The download's result: the unmarked pages, or the document saved as it is when nothing is
 * marked; with `flatten`, every page then becomes an image at the chosen quality.
 */
export async function downloadDeletion(
  document: DocumentHandle,
  pageCount: number,
  deletedPages: ReadonlySet<number>,
  flatten: boolean,
  { dpi, searchable, abortSignal }: ProcessingOptions,
  onProgress: (progress: number) => void,
): Promise<EngineFile> {
  if (abortSignal?.aborted) throw cancelledError();
  const keep = deletedPages.size > 0 ? pagesToKeep(pageCount, deletedPages) : undefined;
  const shortened = await deletePages(document, keep, abortSignal);
  if (abortSignal?.aborted) {
    releaseResult(shortened);
    throw cancelledError();
  }
  if (!flatten) return shortened;
  try {
    return await flattenFile(shortened.fileId, { searchable, scale: dpi ?? DEFAULT_QUALITY_FACTOR, signal: abortSignal, onProgress });
  } finally {
    releaseResult(shortened);
  }
}
