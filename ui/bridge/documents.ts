import type { FileId } from './files';
import { readRenderedImage, type RenderedImage } from './images';
import { ProxyHandle } from './proxies';
import { apiJson, apiRaw, readBytes } from './transport';

/** Crop-box size in points, unrotated, and the rotation as stored on the page. */
export interface PageDimensions {
  width: number;
  height: number;
  rotation: number;
}

export interface RenderOptions {
  maxWidth?: number;
  maxHeight?: number;
  scale?: number;
}

/** An editable document parsed by the engine. Whoever loaded it releases it. */
export class DocumentHandle {
  constructor(
    readonly documentId: string,
    readonly pageCount: number,
  ) {}

  pages(): Promise<PageDimensions[]> {
    return apiJson('GET', `${this.path}/pages`);
  }

  /** Fails with "Failed to get page dimensions: Invalid page number: ..." outside the document. */
  pageDimensions(page: number): Promise<PageDimensions> {
    return apiJson('POST', `${this.path}/page-dimensions`, { page });
  }

  /** Aborting `signal` stops the render in the engine, also while the page is being drawn. */
  async render(page: number, options: RenderOptions = {}, signal?: AbortSignal): Promise<RenderedImage> {
    return readRenderedImage(await apiRaw('POST', `${this.path}/render`, { page, ...options }, signal));
  }

  /** Renders the page `width` pixels wide (150 unless given); cancellable like `render`. */
  async thumbnail(page: number, width?: number, signal?: AbortSignal): Promise<RenderedImage> {
    return readRenderedImage(await apiRaw('POST', `${this.path}/thumbnail`, { page, width }, signal));
  }

  /** Opens the document in the rasteriser; the caller releases the proxy. */
  async proxy(): Promise<ProxyHandle> {
    const { proxyId, pageCount } = await apiJson<{ proxyId: string; pageCount: number }>(
      'POST',
      `${this.path}/proxy`,
    );
    return new ProxyHandle(proxyId, pageCount);
  }

  /** The serialised document. */
  async bytes(): Promise<Uint8Array> {
    return readBytes(await apiRaw('GET', `${this.path}/bytes`));
  }

  async release(): Promise<void> {
    await apiJson('DELETE', this.path);
  }

  private get path(): string {
    return `documents/${encodeURIComponent(this.documentId)}`;
  }
}

/**
 * Parses a file held by the engine; fails with "Failed to load PDF: <reason>", and with
 * PasswordRequiredError for a protected file opened without its password (or a wrong one). The
 * password travels only in this body; once it opens the file, the engine keeps the file's
 * decrypted bytes and later calls need no password.
 */
export async function load(fileId: FileId, password?: string): Promise<DocumentHandle> {
  const { documentId, pageCount } = await apiJson<{ documentId: string; pageCount: number }>(
    'POST',
    'documents',
    password === undefined ? { fileId } : { fileId, password },
  );
  return new DocumentHandle(documentId, pageCount);
}
