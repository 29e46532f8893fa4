import { forwardRef, useEffect, useState } from 'react';
import { isCancellation } from '../../bridge';
import { pdfService, type PDFDocument } from '../../render/pdfService';
import type { DiffBlock, Side } from './compareTypes';
import { flashStyle, HIGHLIGHT_COLOURS, placed, STICKY_COLOURS } from './overlayStyles';
import type { HighlightRegion } from './useHighlightRegions';

const RENDER_MAX_WIDTH = 900;
const RENDER_MAX_HEIGHT = 1200;
const DISPLAY_WIDTH = 420;
const PLACEHOLDER = { width: 320, height: 420 };

interface Rendered {
  url: string;
  width: number;
  height: number;
}

/** Renders the page shown; a render for a page no longer shown is dropped. */
function usePageImage(document: PDFDocument | null, pageNumber: number, pageCount: number) {
  const [image, setImage] = useState<Rendered | null>(null);
  const [rendering, setRendering] = useState(false);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    setFailed(false);
    if (!document) {
      setImage(null);
      return;
    }
    const controller = new AbortController();
    setRendering(true);
    pdfService
      .renderPage(document, pageNumber, RENDER_MAX_WIDTH, RENDER_MAX_HEIGHT, undefined, controller.signal)
      .then((rendered) => {
        if (controller.signal.aborted) return;
        setImage({ url: URL.createObjectURL(rendered.blob), width: rendered.width, height: rendered.height });
      })
      .catch((error) => {
        if (!controller.signal.aborted && !isCancellation(error)) setFailed(true);
      })
      .finally(() => {
        if (!controller.signal.aborted) setRendering(false);
      });
    return () => controller.abort();
  }, [document, pageNumber, pageCount]);

  // The image replaced, or the panel gone, gives its memory back.
  useEffect(() => () => {
    if (image) URL.revokeObjectURL(image.url);
  }, [image]);

  return { image, rendering, failed };
}

export interface PreviewPanelProps {
  side: Side;
  document: PDFDocument | null;
  fileName: string | null;
  pageNumber: number;
  pageCount: number;
  loading: boolean;
  /** This page's blocks that are not "match". */
  highlights: DiffBlock[];
  sticky: HighlightRegion[];
  flashes: HighlightRegion[];
  onPageChange: (page: number) => void;
}

/** One side's page with its changed words highlighted, and page navigation under it. */
export const PreviewPanel = forwardRef<HTMLDivElement, PreviewPanelProps>(function PreviewPanel(
  { side, document, fileName, pageNumber, pageCount, loading, highlights, sticky, flashes, onPageChange },
  ref,
) {
  const { image, rendering, failed } = usePageImage(document, pageNumber, pageCount);
  const fit = image ? Math.min(1, DISPLAY_WIDTH / image.width) : 1;
  const width = image ? image.width * fit : PLACEHOLDER.width;
  const height = image ? image.height * fit : PLACEHOLDER.height;
  const title = side === 'base' ? 'Original PDF' : 'New PDF';
  const badge = side === 'base' ? 'Baseline' : 'Revision';

  return (
    <section ref={ref} aria-label={`${title} preview`} data-testid={`preview-${side}`} className="space-y-3">
      <header className="flex items-center justify-between gap-2">
        <div>
          <h3 className="font-semibold text-gray-900">
            {title}{' '}
            <span className="ml-1 rounded-full bg-gray-100 px-2 py-0.5 text-xs font-medium text-gray-600">{badge}</span>
          </h3>
          <p className="truncate text-sm text-gray-500">{fileName ?? 'No file selected yet'}</p>
        </div>
      </header>
      <div className="flex min-h-[420px] items-center justify-center rounded-lg border-2 border-dashed border-gray-300 bg-gray-50 p-2">
        {document ? (
          <div className="relative" style={{ width, height }} data-testid={`preview-page-${side}`} data-page={pageNumber}>
            {image && <img src={image.url} alt={`${title} page ${pageNumber}`} width={width} height={height} />}
            {highlights.map((block, index) => {
              const colours = HIGHLIGHT_COLOURS[block.diffType as keyof typeof HIGHLIGHT_COLOURS];
              return (
                <div
                  key={`h-${index}`}
                  data-testid={`highlight-${side}`}
                  data-diff-type={block.diffType}
                  title={block.text}
                  style={{ ...placed(block.bbox, width, height), background: colours.fill, border: `1px solid ${colours.border}` }}
                />
              );
            })}
            {sticky.map((region) => (
              <div
                key={region.id}
                data-testid={`sticky-${side}`}
                style={{
                  ...placed(region.bbox, width, height),
                  background: STICKY_COLOURS[region.tone].fill,
                  border: `2px solid ${STICKY_COLOURS[region.tone].border}`,
                  pointerEvents: 'none',
                }}
              />
            ))}
            {flashes.map((region) => (
              <div
                key={region.id}
                data-testid={`flash-${side}`}
                data-motion="flash"
                style={flashStyle(region.bbox, region.tone, Boolean(region.expanded), width, height)}
              />
            ))}
            {(rendering || loading) && (
              <div className="absolute inset-0 flex items-center justify-center bg-white/80 text-sm text-gray-600">
                Loading page...
              </div>
            )}
            {failed && (
              <div className="absolute inset-0 flex items-center justify-center bg-white text-sm text-red-600">
                Unable to render this page.
              </div>
            )}
          </div>
        ) : (
          <p className="text-sm text-gray-500">Upload a PDF to preview its pages here.</p>
        )}
      </div>
      <nav className="flex items-center justify-between text-sm" aria-label={`${title} pages`}>
        <button
          type="button"
          className="rounded border border-gray-300 px-3 py-1 disabled:opacity-40"
          disabled={!document || pageNumber <= 1}
          onClick={() => onPageChange(pageNumber - 1)}
        >
          ← Previous
        </button>
        <span>
          Page {pageNumber} of {pageCount}
        </span>
        <button
          type="button"
          className="rounded border border-gray-300 px-3 py-1 disabled:opacity-40"
          disabled={!document || pageNumber >= pageCount}
          onClick={() => onPageChange(pageNumber + 1)}
        >
          Next →
        </button>
      </nav>
    </section>
  );
});
