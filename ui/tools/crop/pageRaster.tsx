// The rasteriser document of the opened document and page images drawn from it, for the crop
// and sign screens.
import { useEffect, useState } from 'react';
import type { ProxyHandle } from '../../bridge';
import { pdfService, type PDFDocument } from '../../render/pdfService';

/** Opens the document in the rasteriser and releases it when replaced or when the screen closes. */
export function usePdfProxy(document: PDFDocument | null) {
  const [proxy, setProxy] = useState<ProxyHandle | null>(null);
  const [isLoading, setIsLoading] = useState(false);

  useEffect(() => {
    if (!document) return;
    let opened: ProxyHandle | null = null;
    let current = true;
    setIsLoading(true);
    pdfService
      .getPDFDocumentProxy(document)
      .then((handle) => {
        opened = handle;
        if (current) setProxy(handle);
        else void handle.release().catch(() => undefined);
      })
      .catch(() => undefined)
      .finally(() => {
        if (current) setIsLoading(false);
      });
    return () => {
      current = false;
      setProxy(null);
      if (opened) void opened.release().catch(() => undefined);
    };
  }, [document]);

  return { proxy, isLoading };
}

interface PageCanvasProps {
  pdfProxy: ProxyHandle;
  pageNumber: number;
  scale: number;
  width: number;
  height: number;
}

/** One page drawn at the viewer's scale, sharp on dense screens; never shows a stale page. */
export function PageCanvas({ pdfProxy, pageNumber, scale, width, height }: PageCanvasProps) {
  const [url, setUrl] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    let shown: string | null = null;
    const ratio = window.devicePixelRatio || 1;
    pdfProxy
      .render(pageNumber, { scale: scale * ratio })
      .then((image) => {
        if (!current) return;
        shown = URL.createObjectURL(image.blob);
        setUrl(shown);
      })
      .catch(() => undefined);
    return () => {
      current = false;
      if (shown) URL.revokeObjectURL(shown);
    };
  }, [pdfProxy, pageNumber, scale]);

  if (!url) return <div className="bg-white" style={{ width, height }} />;
  return <img src={url} alt={`Page ${pageNumber}`} draggable={false} className="block select-none" style={{ width, height }} />;
}
