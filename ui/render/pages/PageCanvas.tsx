import { useEffect, useLayoutEffect, useRef } from 'react';
import { isCancellation, type ProxyHandle, type RenderedImage } from '../../bridge';
import { pdfService, type PDFDocument } from '../pdfService';

export interface PageCanvasProps {
  /** Used when both are given: one open rasteriser document serves every page of a screen. */
  proxy?: ProxyHandle | null;
  document?: PDFDocument | null;
  pageNumber: number;
  scale: number;
  /** The size to occupy before the first render, in screen pixels. */
  width?: number;
  height?: number;
  onRenderSuccess?: () => void;
  onRenderError?: (error: Error) => void;
  className?: string;
}

/**
 * One page drawn at `scale`, sharp on high-density screens: rendered by the engine at scale times
 * the device pixel ratio and displayed at `scale`. A change of page, source or scale cancels the
 * render still running (the engine stops it, also mid-page), and only the newest render may draw.
 */
export function PageCanvas({
  proxy,
  document,
  pageNumber,
  scale,
  width,
  height,
  onRenderSuccess,
  onRenderError,
  className,
}: PageCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const drawnPageRef = useRef<string | null>(null);

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || drawnPageRef.current !== null) return;
    const sized = width !== undefined && height !== undefined;
    canvas.style.width = sized ? `${width}px` : '';
    canvas.style.height = sized ? `${height}px` : '';
  }, [width, height]);

  useEffect(() => {
    const source = proxy ?? document;
    if (!source) return;
    const page = `${proxy ? proxy.proxyId : document!.documentId}:${pageNumber}`;
    const canvas = canvasRef.current;
    // Another page must not stay on screen while this one renders; the same page at another
    // scale may.
    if (canvas && drawnPageRef.current !== null && drawnPageRef.current !== page) canvas.width = 0;

    // This render's generation: it ends when anything it depends on changes or the canvas goes.
    let current = true;
    const controller = new AbortController();
    const ratio = window.devicePixelRatio || 1;
    const renderScale = scale * ratio;

    const render = async () => {
      const image: RenderedImage = proxy
        ? await proxy.render(pageNumber, { scale: renderScale }, controller.signal)
        : await pdfService.renderPage(document!, pageNumber, undefined, undefined, renderScale, controller.signal);
      if (!current) return;
      const bitmap = await createImageBitmap(image.blob);
      try {
        const target = canvasRef.current;
        if (!current || !target) return;
        const context = target.getContext('2d');
        if (!context) throw new Error('No context');
        target.width = bitmap.width;
        target.height = bitmap.height;
        context.drawImage(bitmap, 0, 0);
        target.style.width = `${bitmap.width / ratio}px`;
        target.style.height = `${bitmap.height / ratio}px`;
        drawnPageRef.current = page;
      } finally {
        bitmap.close();
      }
      onRenderSuccess?.();
    };

    render().catch((error: unknown) => {
      if (!current || !canvasRef.current || isCancellation(error)) return;
      const reported = error instanceof Error && error.message ? error : new Error('Unknown rendering error');
      onRenderError?.(reported);
    });

    return () => {
      current = false;
      controller.abort();
    };
  }, [proxy, document, pageNumber, scale, onRenderSuccess, onRenderError]);

  return <canvas ref={canvasRef} className={className} data-page-number={pageNumber} />;
}
