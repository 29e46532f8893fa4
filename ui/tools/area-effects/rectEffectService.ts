import { jobs } from '../../bridge';
import type { SearchTerm } from './find/textSearch';
import { readRenderedImage } from '../../bridge/images';
import { request } from '../../bridge/transport';
import type { EngineFile } from '../../app/download';
import type { EffectArea } from '../../app/state/toolStores/areaSettingsStore';
import type { ResultPreview } from '../../render/pages';


export interface PreviewOptions {
  scale?: number;
  signal?: AbortSignal;
}

/** The result of the areas job; `flattenedPages` only when it redacted. */
export type RedactedFile = EngineFile & { flattenedPages?: number[] };

export interface ApplyAreasOptions {
  applyToAllPages?: boolean;
  /** Hide Content: take out of the file what lies under the areas before they are burnt in. */
  redact?: boolean;
  scale?: number;
  /** Hide Content: the document's hidden data goes too, with the searched terms' mentions. */
  removeHiddenData?: boolean;
  searchedTerms?: readonly SearchTerm[];
  signal?: AbortSignal;
  onProgress?: (progress: number) => void;
}

const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';
const DEFAULT_SCALE = 6;

/**
 * The area tools' client of the engine's effect pipeline: previews of one page's areas and
 * documents with the areas burnt in. Rendering and effects run in the engine; this class only
 * asks and hands back handles.
 */
export class RectEffectService {
  /**
   * The page's areas processed into a transparent overlay image of the whole page, from the
   * rasteriser document `proxyId`. Aborting the signal cancels the engine's work.
   */
  async processPage(
    proxy: { proxyId: string },
    pageNumber: number,
    areas: readonly EffectArea[],
    { scale = DEFAULT_SCALE, signal }: PreviewOptions = {},
  ): Promise<ResultPreview> {
    if (signal?.aborted) throw new Error('Processing cancelled');
    const response = await request(`/api/proxies/${encodeURIComponent(proxy.proxyId)}/effects-preview`, {
      json: { page: pageNumber, areas, scale },
      signal,
    });
    const image = await readRenderedImage(response);
    const url = URL.createObjectURL(image.blob);
    return { url, cleanup: () => URL.revokeObjectURL(url) };
  }

  /**
   * A new document in which every area is replaced by its processed picture; pages without
   * areas stay as they were. The input file is left unchanged. With `redact`, the content under
   * the areas is removed first; `flattenedPages` then lists the pages (1-based) that could only be
   * turned into images.
   */
  blurAreasSelective(
    fileId: string,
    areas: readonly EffectArea[],
    { applyToAllPages = false, redact = false, scale = DEFAULT_SCALE, removeHiddenData, searchedTerms, signal, onProgress }: ApplyAreasOptions = {},
  ): Promise<RedactedFile> {
    const hiddenData = removeHiddenData ? { removeHiddenData, searchedTerms: searchedTerms ?? [] } : {};
    return jobs.run<RedactedFile>('area-effects', { fileId, areas, applyToAllPages, scale, redact, ...hiddenData }, { signal, onProgress });
  }

  /**
   * The area moved onto a page of another size, keeping its distance from the nearest
   * horizontal and vertical edges of the page it was drawn on.
   */
  adjustAreaCoordinates(
    area: EffectArea,
    sourceWidth: number,
    sourceHeight: number,
    targetWidth: number,
    targetHeight: number,
  ): EffectArea {
    const nearLeft = area.x + area.width / 2 < sourceWidth / 2;
    const nearBottom = area.y + area.height / 2 < sourceHeight / 2;
    return {
      ...area,
      x: nearLeft ? area.x : targetWidth - (sourceWidth - (area.x + area.width)) - area.width,
      y: nearBottom ? area.y : targetHeight - (sourceHeight - (area.y + area.height)) - area.height,
    };
  }

  /** "blur-", the time in milliseconds, "-" and nine random characters of 0-9 and a-z. */
  generateBlurId(): string {
    const random = crypto.getRandomValues(new Uint8Array(9));
    const suffix = Array.from(random, (value) => ID_ALPHABET[value % ID_ALPHABET.length]).join('');
    return `blur-${Date.now()}-${suffix}`;
  }
}

export const rectEffectService = new RectEffectService();
