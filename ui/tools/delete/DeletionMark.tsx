import { ArrowUturnLeftIcon, TrashIcon } from '@heroicons/react/24/solid';

interface DeletionMarkProps {
  pageNumber: number;
  marked: boolean;
  onToggle: () => void;
}

/**
 * The layer over a page that marks it for deletion: a toggle button covering the whole page.
 * A marked page is framed in red with a "Marked for deletion" tag and only a light tint, so its
 * content stays readable; under the pointer a badge says what a click does (a waste bin to mark,
 * an undo arrow to unmark).
 */
export function DeletionMark({ pageNumber, marked, onToggle }: DeletionMarkProps) {
  return (
    <button
      type="button"
      aria-pressed={marked}
      aria-label={marked ? `Page ${pageNumber} marked for deletion` : `Page ${pageNumber} active`}
      onClick={onToggle}
      data-testid={`delete-mark-${pageNumber}`}
      className={`group absolute inset-0 flex cursor-pointer items-center justify-center transition-colors focus:outline-none focus-visible:ring-4 focus-visible:ring-inset focus-visible:ring-blue-700 ${
        marked ? 'bg-red-500/10 ring-4 ring-inset ring-red-600' : 'bg-transparent hover:bg-red-500/10'
      }`}
    >
      {marked && (
        <span
          aria-hidden="true"
          className="pointer-events-none absolute right-2 top-2 flex items-center gap-1 rounded-full bg-red-700 px-2 py-0.5 text-xs font-semibold text-white"
        >
          <TrashIcon className="h-3.5 w-3.5" />
          Marked for deletion
        </span>
      )}
      <span
        aria-hidden="true"
        className={`relative hidden h-16 w-16 items-center justify-center rounded-full shadow-lg group-hover:flex group-focus-visible:flex ${
          marked ? 'bg-white text-red-600' : 'bg-red-600 text-white'
        }`}
      >
        {marked ? <ArrowUturnLeftIcon className="h-8 w-8" /> : <TrashIcon className="h-8 w-8" />}
      </span>
    </button>
  );
}
