import { jobs } from '../../bridge';
import { flattenFile, releaseResult, type EngineFile, type ProcessingOptions } from '../../app/download';
import { EVERY_PAGE_LAYOUT, mergeRequest, type MergeLayout } from './mergePages';
import type { QueueEntry } from './mergeQueue';

/** Flattening uses this quality factor when the caller names none. */
const DEFAULT_FLATTEN_SCALE = 6;

export interface MergeProgress {
  onCombining: (progress: number) => void;
  /** Called with 0 when flattening starts. */
  onFlattening: (progress: number) => void;
}

/**
 * Joins the queued files in queue order in the engine (pages copied, nothing rasterised; the
 * pages each card names, or collated as the layout says) and,
 * when asked, flattens the result at the chosen quality. Both steps stop when the signal fires
 * ("Operation aborted" while merging, "Flatten operation was cancelled" while flattening).
 */
export async function mergeQueuedDocuments(
  queue: readonly QueueEntry[],
  flatten: boolean,
  { dpi, searchable, abortSignal }: ProcessingOptions,
  { onCombining, onFlattening }: MergeProgress,
  layout: MergeLayout = EVERY_PAGE_LAYOUT,
): Promise<EngineFile> {
  const merged = await jobs.run<EngineFile>(
    'merge-documents',
    mergeRequest(queue, layout),
    { signal: abortSignal, onProgress: (progress) => onCombining(Math.round(progress)) },
  );
  if (!flatten) return merged;
  onFlattening(0);
  try {
    return await flattenFile(merged.fileId, {
      searchable,
      scale: dpi ?? DEFAULT_FLATTEN_SCALE,
      signal: abortSignal,
      onProgress: (progress) => onFlattening(Math.round(progress)),
    });
  } finally {
    // Only the flattened file leaves this function.
    releaseResult(merged);
  }
}
