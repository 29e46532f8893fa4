import { Bars3Icon, XMarkIcon } from '@heroicons/react/24/outline';
import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { paletteEntry } from '../split/documentPalette';
import { pagesLabel, shortenedFileName, type QueueEntry } from './mergeQueue';

interface DocumentCardProps {
  entry: QueueEntry;
  onRemove?: () => void;
  /** The pages typed for this file ("" for every page) and where a change goes. */
  pageRange?: string;
  onPageRangeChange?: (text: string) => void;
  /** Why the typed pages name none. */
  rangeError?: string;
  /** The floating copy that follows the pointer while dragging. */
  floating?: boolean;
}

/** Keeps a control's pointer and keys from starting a drag of its card. */
const NO_DRAG = {
  onPointerDown: (event: { stopPropagation: () => void }) => event.stopPropagation(),
  onKeyDown: (event: { stopPropagation: () => void }) => event.stopPropagation(),
};

/** What a card shows: handle, shortened name, page count, the pages to take and the remove button. */
function CardContent({ entry, onRemove, pageRange, onPageRangeChange, rangeError }: Omit<DocumentCardProps, 'floating'>) {
  const { name } = entry.file;
  return (
    <>
      <Bars3Icon className="h-5 w-5 shrink-0 text-gray-400" aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-medium text-gray-900" title={name}>
          {shortenedFileName(name)}
        </p>
        <p className="text-xs text-gray-600">{pagesLabel(entry.pageCount)}</p>
        {onPageRangeChange && (
          <input
            type="text"
            aria-label={`Pages of ${name}`}
            placeholder="All pages, or e.g. 1-3, 7"
            value={pageRange ?? ''}
            aria-invalid={Boolean(rangeError)}
            title={rangeError}
            {...NO_DRAG}
            onChange={(event) => onPageRangeChange(event.target.value)}
            className={`mt-1 block w-full rounded border bg-white px-2 py-0.5 text-xs ${rangeError ? 'border-red-500' : 'border-gray-300'}`}
          />
        )}
      </div>
      {onRemove && (
        <button
          type="button"
          aria-label={`Remove ${name}`}
          // The remove button never starts a drag, neither by pointer nor by key.
          {...NO_DRAG}
          onClick={onRemove}
          className="rounded p-1 text-gray-500 hover:bg-white/60 hover:text-red-600"
        >
          <XMarkIcon className="h-4 w-4" aria-hidden="true" />
        </button>
      )}
    </>
  );
}

const CARD_CLASS = 'flex items-center gap-3 rounded-lg border px-3 py-2';

/** A queued file in the sortable list; while it is dragged its place shows faded. */
export function DocumentCard({ entry, onRemove, pageRange, onPageRangeChange, rangeError }: DocumentCardProps) {
  const { attributes, listeners, setNodeRef, transform, transition, isDragging } = useSortable({ id: entry.id });
  const colors = paletteEntry(entry.colorIndex);
  const style = {
    transform: CSS.Transform.toString(transform),
    transition,
    backgroundColor: colors.queueCardBackground,
    ...(isDragging ? { opacity: 0.3, border: '1px dashed rgb(156, 163, 175)' } : { borderColor: colors.queueCardBorder }),
  };
  return (
    <li
      ref={setNodeRef}
      style={style}
      className={`${CARD_CLASS} cursor-grab touch-none focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-500`}
      data-testid="document-card"
      {...attributes}
      {...listeners}
      aria-label={`${entry.file.name}, ${pagesLabel(entry.pageCount)}`}
    >
      <CardContent
        entry={entry}
        onRemove={onRemove}
        pageRange={pageRange}
        onPageRangeChange={onPageRangeChange}
        rangeError={rangeError}
      />
    </li>
  );
}

/** The copy of the dragged card that follows the pointer. */
export function FloatingDocumentCard({ entry }: { entry: QueueEntry }) {
  return (
    <div
      className={`${CARD_CLASS} cursor-grabbing border-blue-500 shadow-xl`}
      style={{ backgroundColor: paletteEntry(entry.colorIndex).queueCardBackground, transform: 'scale(1.05)' }}
    >
      <CardContent entry={entry} />
    </div>
  );
}
