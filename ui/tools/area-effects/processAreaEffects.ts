import { cancelledError } from '../../bridge';
import type { EngineFile, FlattenOptions, ProcessingOptions } from '../../app/download';
import type { AreaSettings } from '../../app/state/toolStores/areaSettingsStore';
import { areasToProcess } from './effectAreas';
import type { SearchTerm } from './find/textSearch';
import type { ApplyAreasOptions, RedactedFile } from './rectEffectService';

/** The engine operations a save runs, as jobs on files the engine holds. */
export interface AreaEffectsEngine {
  blurAreasSelective: (fileId: string, areas: AreaSettings['rectEffectAreas'], options: ApplyAreasOptions) => Promise<RedactedFile>;
  flatten: (fileId: string, options: FlattenOptions) => Promise<EngineFile>;
  release: (fileId: string) => void;
  /** Tells the user which pages redaction could only turn into images. */
  reportFlattenedPages: (pages: readonly number[]) => void;
}

/** What the user is told when redaction had to turn pages into images. */
export function flattenedPagesMessage(pages: readonly number[]): string {
  const list = pages.join(', ');
  return pages.length === 1
    ? `Page ${list} could not be redacted in place and was turned into an image. The content under its areas is removed.`
    : `Pages ${list} could not be redacted in place and were turned into images. The content under their areas is removed.`;
}

const SAVE_SCALE = 6;

/** Hide Content's hidden data: removed on the standard download when chosen, always when flattening. */
export interface HiddenDataChoice {
  removeOnStandardDownload: boolean;
  searchedTerms: readonly SearchTerm[];
}

/**
 * Produces an area tool's result: the areas burnt in at scale 6, or with Secure Flattening at the
 * chosen quality and then every page flattened at that same quality (progress 0-50 and 50-100).
 * The result is always a new engine file; the opened file is never handed out or changed.
 *
 * Choosing Secure Flattening flattens even when no area is drawn: the user asked for a file
 * without recoverable content, and an unflattened copy would not be one.
 */
export async function processAreaEffects(
  fileId: string | null,
  settings: AreaSettings,
  flatten: boolean,
  { dpi, abortSignal }: ProcessingOptions,
  engine: AreaEffectsEngine,
  onProgress: (progress: number) => void,
  hiddenData?: HiddenDataChoice,
): Promise<EngineFile> {
  if (!fileId) throw new Error('No PDF data');
  const scale = flatten ? (dpi ?? SAVE_SCALE) : SAVE_SCALE;
  const nothingDrawn = settings.rectEffectAreas.length === 0 && settings.applicationMode === 'draw-areas';

  const removeHiddenData = !!hiddenData && (flatten || hiddenData.removeOnStandardDownload);
  // Flattening keeps the document's outline and information: hidden data must go first.
  if (nothingDrawn && flatten && !removeHiddenData) {
    return engine.flatten(fileId, { scale, signal: abortSignal, onProgress });
  }

  // With no areas the engine hands back an unchanged copy, a file of its own for the caller.
  const processed = await engine.blurAreasSelective(fileId, areasToProcess(settings), {
    applyToAllPages: settings.applicationMode === 'whole-page' || settings.applyToAllPages,
    scale,
    ...(removeHiddenData && { removeHiddenData, searchedTerms: hiddenData.searchedTerms }),
    signal: abortSignal,
    onProgress: (progress) => onProgress(flatten ? Math.round(0.5 * progress) : progress),
  });
  if (abortSignal?.aborted) {
    engine.release(processed.fileId);
    throw cancelledError();
  }
  if (!flatten) {
    if (processed.flattenedPages?.length) engine.reportFlattenedPages(processed.flattenedPages);
    return { fileId: processed.fileId, name: processed.name, size: processed.size };
  }

  try {
    return await engine.flatten(processed.fileId, {
      scale,
      signal: abortSignal,
      onProgress: (progress) => onProgress(50 + Math.round(0.5 * progress)),
    });
  } finally {
    engine.release(processed.fileId);
  }
}
