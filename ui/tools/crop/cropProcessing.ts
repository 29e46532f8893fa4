import { jobs } from '../../bridge';
import { flattenFile, releaseResult, type EngineFile, type ProcessingOptions } from '../../app/download';
import { boundsForPage, type CropBounds, type CropSettings } from '../../app/state';

/** Flattening uses this quality factor when the caller names none. */
const DEFAULT_FLATTEN_SCALE = 6;

export interface CropRequest {
  fileId: string;
  pageCount: number;
  settings: CropSettings;
}

/** The margins of every page, in page order, as the current mode assigns them. */
export function marginsOfEveryPage(settings: CropSettings, pageCount: number): CropBounds[] {
  return Array.from({ length: pageCount }, (_, pageIndex) => boundsForPage(settings, pageIndex));
}

/**
 * Crops every page of the opened file in the engine and, when asked, flattens the result at the
 * chosen quality. Progress runs 0-100 over both steps (cropping takes the first half when
 * flattening follows). Both steps stop when the signal fires.
 */
export async function cropDocument(
  { fileId, pageCount, settings }: CropRequest,
  flatten: boolean,
  { dpi, searchable, abortSignal }: ProcessingOptions,
  onProgress: (progress: number) => void,
): Promise<EngineFile> {
  const cropped = await jobs.run<EngineFile>(
    'crop',
    { fileId, pageBounds: marginsOfEveryPage(settings, pageCount) },
    { signal: abortSignal, onProgress: (p) => onProgress(flatten ? Math.round(0.5 * p) : p) },
  );
  if (!flatten) return cropped;
  try {
    return await flattenFile(cropped.fileId, {
      searchable,
      scale: dpi ?? DEFAULT_FLATTEN_SCALE,
      signal: abortSignal,
      onProgress: (p) => onProgress(50 + Math.round(0.5 * p)),
    });
  } finally {
    // Only the flattened file leaves this function; the cropped step in between is freed.
    releaseResult(cropped);
  }
}
