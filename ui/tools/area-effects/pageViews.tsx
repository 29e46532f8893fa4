// Page images, the lazily refreshed result preview and the document's rasteriser handle for the
// area tools' pages.
import { useEffect, useRef, useState } from 'react';
import type { ProxyHandle } from '../../bridge';
import { Spinner } from '../../app/landing';
import { pdfService, type PDFDocument } from '../../render/pdfService';
import type { ResultPreview } from './rectEffectService';

const PREVIEW_DELAY_MS = 200;

/** Opens the document in the rasteriser; the handle is released when replaced or on leaving. */
export function useDocumentProxy(document: PDFDocument | null) {
  const [proxy, setProxy] = useState<ProxyHandle | null>(null);

  useEffect(() => {
    if (!document) return;
    let current = true;
    let opened: ProxyHandle | null = null;
    pdfService
      .getPDFDocumentProxy(document)
      .then((handle) => {
        opened = handle;
        if (current) setProxy(handle);
        else void handle.release().catch(() => undefined);
      })
      .catch(() => undefined);
    return () => {
      current = false;
      setProxy(null);
      void opened?.release().catch(() => undefined);
    };
  }, [document]);

  return { proxy };
}

/** A light grey box of the page's size, labelled. */
export function PreviewPlaceholder({ width, height, label = 'Loading...' }: { width: number; height: number; label?: string }) {
  return (
    <div className="flex items-center justify-center bg-gray-200 text-sm text-gray-500" style={{ width, height }}>
      {label}
    </div>
  );
}

export function LoadingIndicator({ message }: { message?: string }) {
  return (
    <div className="flex flex-col items-center gap-2 text-gray-600">
      <Spinner className="h-8 w-8 text-blue-600" />
      {message && <p className="text-sm">{message}</p>}
    </div>
  );
}

/**
 * One page rendered at the display scale times the device pixel ratio, so it is sharp; a render
 * for a page or scale that has since changed is cancelled.
 */
export function PageCanvas({ pdfProxy, pageNumber, scale, width, height }: { pdfProxy: ProxyHandle; pageNumber: number; scale: number; width: number; height: number }) {
  const [url, setUrl] = useState<string | null>(null);

  useEffect(() => {
    const stale = new AbortController();
    let shown: string | null = null;
    pdfProxy
      .render(pageNumber, { scale: scale * (window.devicePixelRatio || 1) }, stale.signal)
      .then((image) => {
        if (stale.signal.aborted) return;
        shown = URL.createObjectURL(image.blob);
        setUrl(shown);
      })
      .catch(() => undefined);
    // A render no longer wanted (page scrolled away, zoom changed) stops in the engine.
    return () => {
      stale.abort();
      if (shown) URL.revokeObjectURL(shown);
    };
  }, [pdfProxy, pageNumber, scale]);

  if (!url) return <div className="bg-white" style={{ width, height }} />;
  return <img src={url} alt={`Page ${pageNumber}`} draggable={false} className="block select-none" style={{ width, height }} />;
}

type PreviewState = 'waiting' | 'processing' | 'failed' | 'shown';

/**
 * The result preview of one page: generated 200 ms after the last change of `refreshKey`, the
 * previous run cancelled, a late result released unseen. The image shown stays until the next
 * one replaces it.
 */
export function LazyPage({
  pageNumber,
  width,
  height,
  generator,
  refreshKey,
}: {
  pageNumber: number;
  width: number;
  height: number;
  generator: (signal: AbortSignal) => Promise<ResultPreview>;
  refreshKey: string;
}) {
  const [preview, setPreview] = useState<ResultPreview | null>(null);
  const [state, setState] = useState<PreviewState>('waiting');
  const latestGenerator = useRef(generator);
  latestGenerator.current = generator;
  const shown = useRef<ResultPreview | null>(null);

  useEffect(() => {
    const controller = new AbortController();
    const timer = setTimeout(async () => {
      setState('processing');
      try {
        const result = await latestGenerator.current(controller.signal);
        if (controller.signal.aborted) {
          result.cleanup?.();
          return;
        }
        shown.current?.cleanup?.();
        shown.current = result;
        setPreview(result);
        setState('shown');
      } catch {
        if (!controller.signal.aborted) setState('failed');
      }
    }, PREVIEW_DELAY_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [refreshKey, pageNumber]);

  useEffect(() => () => shown.current?.cleanup?.(), []);

  if (preview) {
    return <img src={preview.url} alt={`Page ${pageNumber} Result`} className="block object-contain" style={{ width, height }} />;
  }
  const label = state === 'failed' ? 'Preview failed' : state === 'processing' ? 'Processing...' : 'Wait...';
  return <PreviewPlaceholder width={width} height={height} label={label} />;
}
