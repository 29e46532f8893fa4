import { readRenderedImage, type RenderedImage } from './images';
import { apiJson, apiRaw } from './transport';

export type ProxyRenderSize = { width: number } | { scale: number };

/**
 * A document opened read-only in the engine's rasteriser, for screens that render many pages.
 * Whoever got it releases it.
 */
export class ProxyHandle {
  constructor(
    readonly proxyId: string,
    readonly pageCount: number,
  ) {}

  async render(page: number, size: ProxyRenderSize): Promise<RenderedImage> {
    return readRenderedImage(await apiRaw('POST', `${this.path}/render`, { page, ...size }));
  }

  async release(): Promise<void> {
    await apiJson('DELETE', this.path);
  }

  private get path(): string {
    return `proxies/${encodeURIComponent(this.proxyId)}`;
  }
}
