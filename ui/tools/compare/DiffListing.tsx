import type { ComparisonResult, DiffLine } from './compareTypes';
import { DiffCard } from './DiffCard';
import type { ListingSection } from './listing';

export interface DiffListingProps {
  result: ComparisonResult;
  sections: ListingSection[];
  sectionsShown: number;
  compareByPages: boolean;
  onlyChanged: boolean;
  onOnlyChangedChange: (value: boolean) => void;
  onShowMore: () => void;
  onShowOnPreview: (line: DiffLine) => void;
}

/** The listing of differences, a section at a time. */
export function DiffListing({
  result,
  sections,
  sectionsShown,
  compareByPages,
  onlyChanged,
  onOnlyChangedChange,
  onShowMore,
  onShowOnPreview,
}: DiffListingProps) {
  const shown = sections.slice(0, sectionsShown).flat();
  return (
    <section className="space-y-4" aria-label="Differences">
      <div className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <h3 className="text-xl font-semibold text-gray-900">
            {compareByPages ? 'Page-by-page detail' : 'Whole document detail'}
          </h3>
          <p className="text-sm text-gray-600">
            {compareByPages ? 'Linux-style +/- diff output for each page.' : 'All pages combined into a single diff view.'}
          </p>
        </div>
        <label className="flex items-center gap-2 text-sm">
          <input type="checkbox" checked={onlyChanged} onChange={(event) => onOnlyChangedChange(event.target.checked)} />
          Show only changed lines
        </label>
      </div>
      <p className="text-sm text-gray-600">
        {result.basePageCount} pages vs {result.comparePageCount} pages
      </p>
      {shown.map((card) => (
        <DiffCard
          key={card.key}
          card={card}
          compareByPages={compareByPages}
          onlyChanged={onlyChanged}
          onShowOnPreview={onShowOnPreview}
        />
      ))}
      {sections.length === 0 && (
        <p className="text-sm text-gray-600">
          {compareByPages ? 'No pages with textual differences.' : 'No textual differences detected in either document.'}
        </p>
      )}
      {sectionsShown < sections.length && (
        <button
          type="button"
          className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50"
          onClick={onShowMore}
        >
          See more changes
        </button>
      )}
    </section>
  );
}
