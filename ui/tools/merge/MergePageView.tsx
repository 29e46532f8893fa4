import { PageCanvas } from '../../render/pages';
import { paletteEntry } from '../split/documentPalette';
import { badgeName, type PageSize, type QueueEntry } from './mergeQueue';

interface MergePageViewProps {
  /** Absent for a position beyond the combined document. */
  resolved?: { entry: QueueEntry; pageNumber: number };
  scale: number;
  pageSize: PageSize;
}

/** One page of the combined preview in its file's colours, with its own page number. */
export function MergePageView({ resolved, scale, pageSize }: MergePageViewProps) {
  const width = pageSize.width * scale;
  const height = pageSize.height * scale;
  if (!resolved) {
    return (
      <div className="flex items-center justify-center bg-gray-100 text-sm text-gray-600" style={{ width, height }}>
        Page not found
      </div>
    );
  }
  const { entry, pageNumber } = resolved;
  const colors = paletteEntry(entry.colorIndex);
  return (
    <div
      className="relative bg-white shadow"
      style={{ width, height, outline: `4px solid ${colors.strong}` }}
      data-testid="merge-page"
      data-file={entry.file.name}
      data-page={pageNumber}
    >
      <PageCanvas document={entry.pdfDocument} pageNumber={pageNumber} scale={scale} width={width} height={height} />
      <div className="pointer-events-none absolute inset-0" style={{ backgroundColor: colors.tint }} />
      {pageNumber === 1 && (
        <span
          className="absolute left-2 top-2 rounded px-2 py-0.5 text-xs font-semibold text-white"
          style={{ backgroundColor: colors.badge }}
          title={entry.file.name}
        >
          {badgeName(entry.file.name)}
        </span>
      )}
      <span className="absolute bottom-2 right-2 rounded bg-black/50 px-2 py-0.5 text-xs text-white">Page {pageNumber}</span>
    </div>
  );
}
