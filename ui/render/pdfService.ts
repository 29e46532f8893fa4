import {
  DocumentHandle,
  ProxyHandle,
  documents,
  type FileRecord,
  type PageDimensions,
  type RenderedImage,
} from '../bridge';
import { failureWithMessage, withFailureMessage } from './failureMessages';

export type { PageDimensions, RenderedImage };

/** A parsed document as screens and the application state hold it: an engine handle. */
export type PDFDocument = DocumentHandle;

/**
 * The one way screens reach documents. Documents live in the engine; this class is a thin client
 * that turns handles into the calls and messages screens expect.
 *
 * Page counts and page sizes are what screens ask for synchronously. The count travels on the
 * document record itself; the sizes are fetched once when a document is loaded and kept here by
 * document id until the document is released, so `getPageDimensions` is a cached read instead of
 * a round trip to the engine.
 */
export class PDFService {
  private readonly pageDimensionsByDocument = new Map<string, PageDimensions[]>();

  /**
   * Parses an opened file; fails with "Failed to load PDF: <reason>" (damaged, not a PDF), and with
   * PasswordRequiredError for a protected file without its password (see loadAskingPassword).
   */
  async loadPDF(file: Pick<FileRecord, 'fileId'>, password?: string): Promise<DocumentHandle> {
    const document = await withFailureMessage('Failed to load PDF', () => documents.load(file.fileId, password));
    try {
      this.pageDimensionsByDocument.set(document.documentId, await document.pages());
    } catch (error) {
      await document.release().catch(() => undefined);
      throw failureWithMessage('Failed to load PDF', error);
    }
    return document;
  }

  getPageCount(document: PDFDocument): number {
    return document.pageCount;
  }

  getPageDimensions(document: PDFDocument, pageNumber: number): PageDimensions {
    const action = 'Failed to get page dimensions';
    if (!Number.isInteger(pageNumber) || pageNumber < 1 || pageNumber > document.pageCount) {
      throw new Error(
        `${action}: Invalid page number: ${pageNumber}. Document has ${document.pageCount} pages.`,
      );
    }
    const pages = this.pageDimensionsByDocument.get(document.documentId);
    if (!pages) throw new Error(`${action}: the document was not loaded through the PDF service`);
    return { ...pages[pageNumber - 1] };
  }

  /**
   * Renders one page; an explicit scale wins, else the page is fitted to the box (scale 0.5 to 2),
   * else 1.5. Aborting `signal` (on every render below too) stops the render in the engine and
   * rejects with a cancellation.
   */
  renderPage(
    document: PDFDocument,
    pageNumber: number,
    maxWidth?: number,
    maxHeight?: number,
    scale?: number,
    signal?: AbortSignal,
  ): Promise<RenderedImage> {
    return withFailureMessage(`Failed to render page ${pageNumber}`, () =>
      document.render(pageNumber, { maxWidth, maxHeight, scale }, signal),
    );
  }

  /** Renders one page `targetWidth` pixels wide; the height follows the page. */
  renderPageThumbnail(
    document: PDFDocument,
    pageNumber: number,
    targetWidth = 150,
    signal?: AbortSignal,
  ): Promise<RenderedImage> {
    return withFailureMessage(`Failed to render thumbnail for page ${pageNumber}`, () =>
      document.thumbnail(pageNumber, targetWidth, signal),
    );
  }

  /** Width-fitted render on a proxy the caller holds; engine errors pass through unchanged. */
  renderPageFromProxy(
    proxy: ProxyHandle,
    pageNumber: number,
    targetWidth: number,
    signal?: AbortSignal,
  ): Promise<RenderedImage> {
    return proxy.render(pageNumber, { width: targetWidth }, signal);
  }

  /** Opens the document in the rasteriser; the caller releases the proxy when done with it. */
  getPDFDocumentProxy(document: PDFDocument): Promise<ProxyHandle> {
    return withFailureMessage('Failed to get PDF proxy', () => document.proxy());
  }

  /** A rendered page already is a PNG in this design, so this only reads its bytes. */
  async canvasToPngBytes(raster: RenderedImage): Promise<Uint8Array> {
    const bytes = new Uint8Array(await raster.blob.arrayBuffer());
    if (bytes.length === 0) throw new Error('Failed to convert canvas to PNG');
    return bytes;
  }

  /** The document serialised to PDF bytes. */
  getDocumentBytes(document: PDFDocument): Promise<Uint8Array> {
    return withFailureMessage('Failed to save PDF', () => document.bytes());
  }

  /** Frees the engine's document and the sizes kept for it. */
  async releaseDocument(document: PDFDocument): Promise<void> {
    this.pageDimensionsByDocument.delete(document.documentId);
    await document.release();
  }
}

export const pdfService = new PDFService();
