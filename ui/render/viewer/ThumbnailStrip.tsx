import { useRef, useState } from 'react';
import { aspectRatioOf, type PageSize } from './pageItems';
import { Thumbnail } from './Thumbnail';
import { THUMBNAIL_STRIP_WIDTH, type PDFViewerProps } from './viewerConfig';

export interface ThumbnailStripProps
  extends Pick<PDFViewerProps, 'inputDocument' | 'pdfProxy' | 'pageOrder' | 'resolveDocument'> {
  positionCount: number;
  /** Page size at each position, so that a thumbnail takes its final size before it renders. */
  pageDimensions: readonly (PageSize | undefined)[];
  currentPage: number;
  onSelect: (position: number) => void;
  isOpen: boolean;
}

export const THUMBNAILS_UNAVAILABLE = 'Thumbnails not available in this mode.';

/**
 * The page strip on the left. Its thumbnails are built the first time it opens, so that a long
 * document's first page is not kept waiting for a strip nobody has asked for; from then on it
 * stays mounted while closed, so thumbnails once rendered are never rendered again while the
 * viewer is open.
 */
export function ThumbnailStrip({
  inputDocument,
  pdfProxy,
  pageOrder,
  resolveDocument,
  positionCount,
  pageDimensions,
  currentPage,
  onSelect,
  isOpen,
}: ThumbnailStripProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const [wasOpened, setWasOpened] = useState(isOpen);
  if (isOpen && !wasOpened) setWasOpened(true);
  const hasSource = Boolean(inputDocument || pdfProxy);
  const positions = wasOpened ? Array.from({ length: positionCount }, (_, index) => index + 1) : [];

  return (
    <aside
      aria-label="Thumbnails"
      style={{ width: THUMBNAIL_STRIP_WIDTH }}
      className={`${isOpen ? 'flex' : 'hidden'} shrink-0 flex-col border-r border-gray-200 bg-gray-50`}
    >
      {hasSource ? (
        <div ref={scrollRef} className="min-h-0 flex-1 overflow-y-auto">
          {positions.map((position) => (
            <Thumbnail
              key={position}
              position={position}
              page={pageOrder?.[position - 1] ?? position}
              sources={{ resolved: resolveDocument?.(position), pdfProxy, inputDocument }}
              aspectRatio={aspectRatioOf(pageDimensions[position - 1])}
              isCurrent={position === currentPage}
              isStripOpen={isOpen}
              onSelect={onSelect}
              scrollRoot={scrollRef}
            />
          ))}
        </div>
      ) : (
        <p className="p-4 text-sm text-gray-500">{THUMBNAILS_UNAVAILABLE}</p>
      )}
    </aside>
  );
}
