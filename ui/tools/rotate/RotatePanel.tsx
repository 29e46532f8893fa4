import { PageRangeField } from '../../app/page-ranges';
import { pagesOf, type PageSet } from './pageTurns';

interface RotatePanelProps {
  totalPages: number;
  selected: ReadonlySet<number>;
  onSelect: (pages: number[]) => void;
  /** Turns the selected pages, or every page when `wholeDocument`. */
  onRotate: (angle: number, wholeDocument: boolean) => void;
}

const SECTION_TITLE = 'text-sm font-semibold text-gray-900';
const SMALL_BUTTON =
  'flex-1 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50';
const SHORTCUTS: ReadonlyArray<[PageSet, string]> = [
  ['all', 'All'],
  ['odd', 'Odd'],
  ['even', 'Even'],
];

/** The right panel: what is selected, the shortcuts to select, and the turns for the selection or the whole document. */
export function RotatePanel({ totalPages, selected, onSelect, onRotate }: RotatePanelProps) {
  const none = selected.size === 0;
  return (
    <div className="space-y-5 p-4">
      <p className="text-sm text-gray-700" data-testid="selected-count">
        {selected.size} of {totalPages} pages selected
      </p>
      <PageRangeField label="Pages" pages={selected} pageCount={totalPages} onPagesChange={onSelect} />
      <section className="space-y-2">
        <h4 className={SECTION_TITLE}>Select</h4>
        <div className="flex gap-2">
          {SHORTCUTS.map(([set, label]) => (
            <button key={set} type="button" className={SMALL_BUTTON} onClick={() => onSelect(pagesOf(set, totalPages))}>
              {label}
            </button>
          ))}
        </div>
      </section>
      <section className="space-y-2">
        <h4 className={SECTION_TITLE}>Selected pages</h4>
        <div className="flex gap-2">
          <button type="button" className={SMALL_BUTTON} disabled={none} onClick={() => onRotate(-90, false)}>
            Rotate left
          </button>
          <button type="button" className={SMALL_BUTTON} disabled={none} onClick={() => onRotate(90, false)}>
            Rotate right
          </button>
        </div>
      </section>
      <section className="space-y-2">
        <h4 className={SECTION_TITLE}>Whole document</h4>
        <div className="flex gap-2">
          <button type="button" className={SMALL_BUTTON} onClick={() => onRotate(-90, true)}>
            Rotate all left
          </button>
          <button type="button" className={SMALL_BUTTON} onClick={() => onRotate(90, true)}>
            Rotate all right
          </button>
        </div>
      </section>
    </div>
  );
}
