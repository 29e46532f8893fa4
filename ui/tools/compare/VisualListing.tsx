import { changeSummary, type VisualComparisonResult } from './visualComparison';

interface VisualListingProps {
  result: VisualComparisonResult;
  onShowPage: (pageNumber: number) => void;
}

/** The pages that look different, each with the share of its pixels that changed; a click shows it on both previews. */
export function VisualListing({ result, onShowPage }: VisualListingProps) {
  return (
    <section className="space-y-3" aria-label="Visual differences">
      <h3 className="font-semibold text-gray-900">
        {result.pages.length === 0 ? 'The pages look the same' : `Pages that look different (${result.pages.length})`}
      </h3>
      <ul className="space-y-2" aria-label="Pages that look different">
        {result.pages.map((page) => (
          <li key={page.pageNumber}>
            <button
              type="button"
              onClick={() => onShowPage(page.pageNumber)}
              className="flex w-full justify-between rounded-lg border border-gray-200 bg-white px-3 py-2 text-left text-sm hover:bg-gray-50"
            >
              <span className="font-medium text-gray-900">Page {page.pageNumber}</span>
              <span className="text-gray-600">{changeSummary(page)}</span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
