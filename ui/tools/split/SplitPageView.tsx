import type { KeyboardEvent } from 'react';
import type { ProxyHandle } from '../../bridge';
import { PageCanvas, PreviewPlaceholder } from '../../render/pages';
import { paletteEntry } from './documentPalette';
import { outputColorIndex, outputOfPage } from './splitOutputs';

interface SplitPageViewProps {
  proxy: ProxyHandle | null;
  pageNumber: number;
  pageCount: number;
  splitPoints: readonly number[];
  scale: number;
  /** The page at scale 1, in points. */
  pageSize: { width: number; height: number };
  /** Absent when the page cannot be clicked (page 1, a one-page document). */
  onToggle?: () => void;
}

/** One page in its output's colours: frame, tint, the "Doc k" badge on an output's first page. */
export function SplitPageView({ proxy, pageNumber, pageCount, splitPoints, scale, pageSize, onToggle }: SplitPageViewProps) {
  const output = outputOfPage(pageNumber, splitPoints);
  const colors = paletteEntry(outputColorIndex(output.firstPage));
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;
  const startsOutput = output.firstPage === pageNumber;
  const hoverLabel = splitPoints.includes(pageNumber) ? 'Click to merge back' : 'Click to split here';

  const isSplitPoint = splitPoints.includes(pageNumber);
  // A page that can be clicked is a toggle button for the keyboard and screen readers too.
  const toggle = onToggle && {
    role: 'button',
    tabIndex: 0,
    'aria-pressed': isSplitPoint,
    'aria-label': `Split before page ${pageNumber}`,
    onKeyDown: (event: KeyboardEvent) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      onToggle();
    },
  };

  return (
    <div
      className={`group relative bg-white shadow ${onToggle ? 'cursor-pointer focus:outline-none focus-visible:ring-4 focus-visible:ring-offset-4 focus-visible:ring-blue-700' : ''}`}
      style={{ width, height, outline: `4px solid ${colors.strong}` }}
      data-testid={`split-page-${pageNumber}`}
      onClick={onToggle}
      {...toggle}
    >
      {proxy ? (
        <PageCanvas proxy={proxy} pageNumber={pageNumber} scale={scale} width={width} height={height} />
      ) : (
        <PreviewPlaceholder width={width} height={height} />
      )}
      <div className="pointer-events-none absolute inset-0" style={{ backgroundColor: colors.tint }} />
      {startsOutput && (
        <span
          className="absolute left-2 top-2 rounded px-2 py-0.5 text-xs font-semibold text-white"
          style={{ backgroundColor: colors.badge }}
        >
          Doc {output.number}
        </span>
      )}
      {pageCount > 1 && pageNumber > 1 && (
        <span className="pointer-events-none absolute left-1/2 top-1/2 hidden -translate-x-1/2 -translate-y-1/2 rounded-lg bg-black/70 px-3 py-1.5 text-sm font-medium text-white group-hover:block group-focus-visible:block">
          {hoverLabel}
        </span>
      )}
    </div>
  );
}
