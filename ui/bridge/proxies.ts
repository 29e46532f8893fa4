import { readRenderedImage, type RenderedImage } from './images';
import type { FileId } from './files';
import { apiJson, apiRaw, readJson, request } from './transport';

export type ProxyRenderSize = { width: number } | { scale: number };

/** A page's size at scale 1 as the rasteriser sees it: crop box in points, rotation applied. */
export interface ViewportSize {
  width: number;
  height: number;
}

/**
 * A document opened read-only in the engine's rasteriser, for screens that render many pages.
 * Whoever got it releases it.
 */
export class ProxyHandle {
  constructor(
    readonly proxyId: string,
    readonly pageCount: number,
  ) {}

  /** Aborting `signal` stops the render in the engine, also while the page is being drawn. */
  async render(page: number, size: ProxyRenderSize, signal?: AbortSignal): Promise<RenderedImage> {
    return readRenderedImage(await apiRaw('POST', `${this.path}/render`, { page, ...size }, signal));
  }

  /** Every page's viewport at scale 1, in page order. */
  pages(signal?: AbortSignal): Promise<ViewportSize[]> {
    return apiJson('GET', `${this.path}/pages`, undefined, signal);
  }

  async release(): Promise<void> {
    await apiJson('DELETE', this.path);
  }

  private get path(): string {
    return `proxies/${encodeURIComponent(this.proxyId)}`;
  }
}

/**
 * Opens a rasteriser document from an opened file or from PDF bytes. The engine gives the
 * rasteriser a copy of its own either way, so the file and the caller's bytes stay usable.
 * Fails with the rasteriser's own message (damaged or not a PDF).
 */
export async function open(source: { fileId: FileId } | Uint8Array): Promise<ProxyHandle> {
  const response =
    source instanceof Uint8Array
      ? await request('/api/proxies', { bytes: source })
      : await request('/api/proxies', { json: { fileId: source.fileId } });
  const { proxyId, pageCount } = await readJson<{ proxyId: string; pageCount: number }>(response);
  return new ProxyHandle(proxyId, pageCount);
}
