import type { DocumentHandle } from './documents';
import { releaseImage, type ImageId } from './images';
import { run, type JobWaitOptions } from './jobs';
import type { ProxyHandle } from './proxies';

/** One rendered thumbnail, held by the engine until released (see `releaseImage`). */
export interface PageImage {
  page: number;
  imageId: ImageId;
  width: number;
  height: number;
}

export interface ThumbnailOptions extends JobWaitOptions {
  /** Pixel width of every thumbnail; 150 unless given. */
  width?: number;
  /** 1-based page numbers; every page unless given. */
  pages?: number[];
}

/**
 * Renders many thumbnails as one job on the engine's pool, with progress and cancellation.
 * A cancelled job leaves no images behind, nor does one that finishes as it is aborted.
 */
export async function renderThumbnails(
  source: DocumentHandle | ProxyHandle,
  options: ThumbnailOptions = {},
): Promise<PageImage[]> {
  const { width, pages, ...wait } = options;
  const origin = 'proxyId' in source ? { proxyId: source.proxyId } : { documentId: source.documentId };
  const { images } = await run<{ images: PageImage[] }>('thumbnails', { ...origin, width, pages }, {
    ...wait,
    // Finished as it was aborted: nobody will show those images.
    onAbandonedResult: (late) => late.images.forEach((image) => void releaseImage(image.imageId).catch(() => undefined)),
  });
  return images;
}
