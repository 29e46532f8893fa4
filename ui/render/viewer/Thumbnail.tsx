import { useEffect, useRef, useState, type RefObject } from 'react';
import { renderThumbnail, type ThumbnailSources } from './thumbnailSource';
import { useNearVisible } from './useNearVisible';

interface ThumbnailImage {
  url: string;
  width: number;
  height: number;
}

type ThumbnailState = { kind: 'waiting' } | { kind: 'shown'; image: ThumbnailImage } | { kind: 'failed' };

export interface ThumbnailProps {
  /** 1-based position in the list; the label. */
  position: number;
  /** 1-based page of the document shown at this position. */
  page: number;
  sources: ThumbnailSources;
  /**
   * Width over height of the page, when known. The thumbnail keeps that shape from the start,
   * so thumbnails rendering above the current one never push it out of view.
   */
  aspectRatio?: number;
  isCurrent: boolean;
  /** A current thumbnail brings itself into view when the strip is open. */
  isStripOpen: boolean;
  onSelect: (position: number) => void;
  /** The strip's scrolling element, against which nearness is measured. */
  scrollRoot: RefObject<HTMLElement | null>;
}

/** One page of the strip: rendered the first time it comes near the visible area, then kept. */
export function Thumbnail({ position, page, sources, aspectRatio, isCurrent, isStripOpen, onSelect, scrollRoot }: ThumbnailProps) {
  const buttonRef = useRef<HTMLButtonElement>(null);
  const isNear = useNearVisible(buttonRef, scrollRoot);
  const [state, setState] = useState<ThumbnailState>({ kind: 'waiting' });
  const { resolved, pdfProxy, inputDocument } = sources;
  const resolvedDocument = resolved?.document;
  const resolvedPage = resolved?.pageNumber;

  useEffect(() => {
    if (!isNear) return;
    const controller = new AbortController();
    const sourcesNow: ThumbnailSources = {
      resolved: resolvedDocument && resolvedPage !== undefined ? { document: resolvedDocument, pageNumber: resolvedPage } : undefined,
      pdfProxy,
      inputDocument,
    };
    const rendering = renderThumbnail(sourcesNow, page, window.devicePixelRatio || 1, controller.signal);
    if (!rendering) return;
    let shownUrl: string | undefined;
    rendering.then(
      (image) => {
        if (controller.signal.aborted) return;
        shownUrl = URL.createObjectURL(image.blob);
        setState({ kind: 'shown', image: { url: shownUrl, width: image.width, height: image.height } });
      },
      () => {
        if (!controller.signal.aborted) setState({ kind: 'failed' });
      },
    );
    return () => {
      // A page or source that changed, or a thumbnail removed, wants nothing more from this render.
      controller.abort();
      if (shownUrl) URL.revokeObjectURL(shownUrl);
    };
  }, [isNear, page, pdfProxy, inputDocument, resolvedDocument, resolvedPage]);

  useEffect(() => {
    if (isCurrent && isStripOpen) buttonRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }, [isCurrent, isStripOpen]);

  return (
    <button
      ref={buttonRef}
      type="button"
      onClick={() => onSelect(position)}
      aria-label={`Go to page ${position}`}
      aria-current={isCurrent ? 'page' : undefined}
      data-testid="thumbnail"
      className="flex w-full flex-col items-center gap-1 rounded p-2 hover:bg-gray-100"
    >
      <span
        style={aspectRatio ? { aspectRatio } : undefined}
        className={`block w-full overflow-hidden rounded bg-white shadow-sm ${isCurrent ? 'ring-2 ring-blue-500' : 'ring-1 ring-gray-200'}`}
      >
        {state.kind === 'shown' ? (
          <img
            src={state.image.url}
            alt={`Page ${page}`}
            width={state.image.width}
            height={state.image.height}
            className={`block w-full ${aspectRatio ? 'h-full object-contain' : 'h-auto'}`}
          />
        ) : (
          <span className={`flex items-center justify-center text-sm text-gray-500 ${aspectRatio ? 'h-full' : 'min-h-[200px]'}`}>
            {state.kind === 'waiting' ? 'Loading...' : ''}
          </span>
        )}
      </span>
      <span className={`text-xs ${isCurrent ? 'font-bold text-blue-700' : 'text-gray-600'}`}>{position}</span>
    </button>
  );
}
