import { Spinner } from '../../app/landing';
import { PageRangeField } from '../../app/page-ranges';
import { MAX_SENSITIVITY, MIN_SENSITIVITY, SENSITIVITY_STEP } from './sensitivity';

interface DeletePagesPanelProps {
  totalPages: number;
  deletedPages: ReadonlySet<number>;
  onPagesChange: (pages: number[]) => void;
  onSelectAll: () => void;
  onClear: () => void;
  sensitivity: number;
  onSensitivityChange: (sensitivity: number) => void;
  onFindEmptyPages: () => void;
  isDetecting: boolean;
  detectionProgress: number;
  /** What the last search found when it found nothing to mark. */
  detectionNotice?: string | null;
}

const SECTION_TITLE = 'text-sm font-semibold text-gray-900';
const SMALL_BUTTON =
  'flex-1 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50';

/** The right panel: counts, the pages to delete as text, the selection shortcuts and the search for empty pages. */
export function DeletePagesPanel({
  totalPages,
  deletedPages,
  onPagesChange,
  onSelectAll,
  onClear,
  sensitivity,
  onSensitivityChange,
  onFindEmptyPages,
  isDetecting,
  detectionProgress,
  detectionNotice,
}: DeletePagesPanelProps) {
  const markedCount = deletedPages.size;
  return (
    <div className="space-y-5 p-4">
      <dl className="space-y-2 rounded-lg bg-gray-50 p-3 text-sm" aria-label="Page counts">
        <div className="flex justify-between">
          <dt className="text-gray-600">Total Pages:</dt>
          <dd className="font-semibold text-gray-900" data-testid="total-pages">{totalPages}</dd>
        </div>
        <div className="flex justify-between">
          <dt className="text-red-600">Marked for Deletion:</dt>
          <dd className="font-semibold text-red-600" data-testid="marked-pages">{markedCount}</dd>
        </div>
        <div className="flex justify-between border-t border-gray-200 pt-2">
          <dt className="text-green-700">Pages Remaining:</dt>
          <dd className="font-semibold text-green-700" data-testid="remaining-pages">{totalPages - markedCount}</dd>
        </div>
      </dl>

      <PageRangeField label="Pages" pages={deletedPages} pageCount={totalPages} onPagesChange={onPagesChange} />

      <section className="space-y-2">
        <h4 className={SECTION_TITLE}>Selection</h4>
        <div className="flex gap-2">
          <button type="button" className={SMALL_BUTTON} onClick={onSelectAll}>
            Select All
          </button>
          <button type="button" className={SMALL_BUTTON} onClick={onClear}>
            Clear
          </button>
        </div>
      </section>

      <section className="space-y-3">
        <h4 className={SECTION_TITLE}>Auto-Detect Empty Pages</h4>
        <label className="block text-sm text-gray-800">
          <span className="flex justify-between">
            <span>Sensitivity</span>
            <span className="font-medium">{sensitivity}%</span>
          </span>
          <input
            type="range"
            min={MIN_SENSITIVITY}
            max={MAX_SENSITIVITY}
            step={SENSITIVITY_STEP}
            value={sensitivity}
            disabled={isDetecting}
            title={`Empty Page Sensitivity: ${sensitivity}%`}
            onChange={(event) => onSensitivityChange(Number(event.target.value))}
            className="mt-2 block w-full disabled:opacity-50"
          />
        </label>
        <p className="text-xs text-gray-500">Pages with less than {sensitivity}% content will be marked for deletion.</p>
        <button
          type="button"
          onClick={onFindEmptyPages}
          disabled={isDetecting}
          className="flex w-full items-center justify-center gap-2 rounded-lg bg-red-600 px-4 py-2 text-sm font-medium text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-60"
        >
          {isDetecting ? (
            <>
              <Spinner className="h-4 w-4 text-white" />
              <span>Detecting... {Math.round(detectionProgress)}%</span>
            </>
          ) : (
            'Find Empty Pages'
          )}
        </button>
        {detectionNotice && (
          <p role="status" className="rounded-lg bg-blue-50 p-2 text-sm text-blue-800">
            {detectionNotice}
          </p>
        )}
      </section>
    </div>
  );
}
