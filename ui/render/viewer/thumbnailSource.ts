import type { ProxyHandle, RenderedImage } from '../../bridge';
import { pdfService, type PDFDocument } from '../pdfService';
import type { ResolvedPage } from './viewerConfig';

/** Thumbnails are this many CSS pixels wide. */
export const THUMBNAIL_WIDTH = 192;

export interface ThumbnailSources {
  resolved?: ResolvedPage;
  pdfProxy?: ProxyHandle | null;
  inputDocument?: PDFDocument | null;
}

/**
 * Renders one thumbnail `THUMBNAIL_WIDTH` × the device pixel ratio pixels wide, from the first
 * source there is: the page a screen of several documents resolved, else the rasteriser
 * document, else the document. Undefined when there is no source. Aborting `signal` cancels
 * the render in the engine.
 */
export function renderThumbnail(
  sources: ThumbnailSources,
  page: number,
  devicePixelRatio: number,
  signal: AbortSignal,
): Promise<RenderedImage> | undefined {
  const width = THUMBNAIL_WIDTH * (devicePixelRatio > 0 ? devicePixelRatio : 1);
  if (sources.resolved) {
    return pdfService.renderPageThumbnail(sources.resolved.document, sources.resolved.pageNumber, width, signal);
  }
  if (sources.pdfProxy) return sources.pdfProxy.render(page, { width }, signal);
  if (sources.inputDocument) return pdfService.renderPageThumbnail(sources.inputDocument, page, width, signal);
  return undefined;
}
