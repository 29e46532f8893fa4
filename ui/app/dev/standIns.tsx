// The developer screen's page image and proxy loader until the shared page views
// (ui/render/pages, ui/render/documents) are in; same names and props, so they swap in by import.
import { useEffect, useRef, useState } from 'react';
import type { ProxyHandle } from '../../bridge';
import { pdfService, type PDFDocument } from '../../render/pdfService';

export function PageCanvas({ proxy: pdfProxy, pageNumber, scale, width, height }: { proxy: ProxyHandle; pageNumber: number; scale: number; width?: number; height?: number }) {
  const ref = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const controller = new AbortController();
    const ratio = window.devicePixelRatio || 1;
    pdfProxy.render(pageNumber, { scale: scale * ratio }).then(async (image) => {
      const bitmap = await createImageBitmap(image.blob);
      const canvas = ref.current;
      if (controller.signal.aborted || !canvas) return;
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.getContext('2d')?.drawImage(bitmap, 0, 0);
    }, () => undefined);
    return () => controller.abort();
  }, [pdfProxy, pageNumber, scale]);
  return <canvas ref={ref} style={{ width, height, display: 'block' }} />;
}

export function usePdfProxy(document: PDFDocument) {
  const [proxy, setProxy] = useState<ProxyHandle | null>(null);
  useEffect(() => {
    let current: ProxyHandle | null = null;
    let live = true;
    void pdfService.getPDFDocumentProxy(document).then((opened) => {
      if (!live) return void opened.release();
      current = opened;
      setProxy(opened);
    });
    return () => {
      live = false;
      void current?.release();
    };
  }, [document]);
  return { proxy };
}
