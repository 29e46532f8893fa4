import { useEffect, useRef, useState } from 'react';
import { isCancellation } from '../../bridge';
import { LoadingIndicator } from '../../render/pages';
import { pdfService, type PDFDocument } from '../../render/pdfService';
import type { SheetLayout } from './combineEngine';
import type { CombineConfig } from './combineSettingsStore';
import { paintSheet, slotRenderBox, type SlotImage } from './paintSheet';

export interface SheetPreviewProps {
  document: PDFDocument | null;
  /** Null while the layouts are being computed. */
  layout: SheetLayout | null;
  /** Shown in red instead of the sheet when the settings cannot be laid out. */
  problem?: string;
  width: number;
  height: number;
  rows: number;
  columns: number;
  /** The settings the layout was computed with. */
  config: CombineConfig;
  showGuides: boolean;
  /** Screen pixels per sheet point. */
  zoom: number;
}

async function renderSlotImages(
  document: PDFDocument,
  layout: SheetLayout,
  pixelScale: number,
  signal: AbortSignal,
): Promise<(SlotImage | undefined)[]> {
  const results = await Promise.allSettled(
    layout.sourcePages.map(async (slot): Promise<SlotImage | undefined> => {
      if (slot.isVirtual) return undefined;
      const { maxWidth, maxHeight } = slotRenderBox(slot, pixelScale);
      const rendered = await pdfService.renderPage(document, slot.sourcePageIndex + 1, maxWidth, maxHeight, undefined, signal);
      const image = await createImageBitmap(rendered.blob);
      return { image, width: image.width, height: image.height };
    }),
  );
  const images = results.map((result) => (result.status === 'fulfilled' ? result.value : undefined));
  const failed = results.find((result): result is PromiseRejectedResult => result.status === 'rejected');
  if (failed) {
    release(images);
    throw failed.reason;
  }
  return images;
}

function release(images: readonly (SlotImage | undefined)[]) {
  images.forEach((slot) => (slot?.image as ImageBitmap | undefined)?.close?.());
}

/**
 * One sheet of the combined document, drawn from the source pages as the layout places them.
 * Any change starts a new drawing; the one it replaces stops at its next step and draws nothing.
 */
export function SheetPreview({ document, layout, problem, width, height, rows, columns, config, showGuides, zoom }: SheetPreviewProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [isDrawing, setIsDrawing] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    if (!document || !layout) return;
    let current = true;
    const controller = new AbortController();
    const ratio = window.devicePixelRatio || 1;
    const pixelScale = zoom * ratio;
    setIsDrawing(true);
    setFailure(null);

    const draw = async () => {
      const images = await renderSlotImages(document, layout, pixelScale, controller.signal);
      try {
        const canvas = canvasRef.current;
        if (!current || !canvas) return;
        const context = canvas.getContext('2d');
        if (!context) throw new Error('No context');
        canvas.width = Math.round(width * pixelScale);
        canvas.height = Math.round(height * pixelScale);
        paintSheet(context, { width, height, rows, columns, slots: layout.sourcePages, images, config, showGuides, pixelScale });
      } finally {
        release(images);
      }
    };
    draw()
      .catch((error: unknown) => {
        if (current && !isCancellation(error)) setFailure(error instanceof Error && error.message ? error.message : 'Render failed');
      })
      .finally(() => {
        if (current) setIsDrawing(false);
      });
    return () => {
      current = false;
      controller.abort();
    };
  }, [document, layout, width, height, rows, columns, config, showGuides, zoom]);

  const size = { width: width * zoom, height: height * zoom };
  const message = problem ?? failure;
  const ready = document && layout;
  return (
    <div className="relative bg-white shadow" style={size} data-testid="combine-sheet" data-drawing={isDrawing}>
      {ready && <canvas ref={canvasRef} className="block" style={size} />}
      {!ready && !problem && (
        <div className="absolute inset-0 flex items-center justify-center text-sm text-gray-500">Loading...</div>
      )}
      {ready && isDrawing && (
        <div className="absolute inset-0 flex items-center justify-center bg-white/60">
          <LoadingIndicator />
        </div>
      )}
      {message && (
        <div className="absolute inset-0 flex items-center justify-center p-4 text-center text-sm font-medium text-red-600">
          {message}
        </div>
      )}
    </div>
  );
}
