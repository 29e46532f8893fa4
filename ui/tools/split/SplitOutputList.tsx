import { paletteEntry } from './documentPalette';
import { outputColorIndex, outputRanges } from './splitOutputs';

interface SplitOutputListProps {
  pageCount: number;
  splitPoints: readonly number[];
  onShowPage: (page: number) => void;
  /** The file name of each output (without ".pdf"), when a plan names them. */
  names?: readonly string[];
}

const pagesText = (count: number) => (count === 1 ? '1 page' : `${count} pages`);

/** The documents the split will write, in order, each in its colours. */
export function SplitOutputList({ pageCount, splitPoints, onShowPage, names }: SplitOutputListProps) {
  const ranges = outputRanges(pageCount, splitPoints);
  return (
    <div className="space-y-3">
      <h3 className="font-semibold text-gray-900">Output Documents ({ranges.length})</h3>
      <ul className="space-y-2" aria-label="Output documents">
        {ranges.map((range, index) => {
          const colors = paletteEntry(outputColorIndex(range.start));
          return (
            <li key={range.start}>
              <button
                type="button"
                onClick={() => onShowPage(range.start)}
                className="w-full rounded-lg px-3 py-2 text-left"
                style={{ backgroundColor: colors.cardBackground, color: colors.cardText, borderLeft: `4px solid ${colors.strong}` }}
              >
                <span className="block font-medium">Document {index + 1}</span>
                {names?.[index] && <span className="block truncate text-sm">{names[index]}.pdf</span>}
                <span className="block text-sm">{pagesText(range.end - range.start + 1)}</span>
                <span className="block text-xs">
                  Pages {range.start} - {range.end}
                </span>
              </button>
            </li>
          );
        })}
      </ul>
      {pageCount === 1 && (
        <p className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800">
          This tool splits multi-page documents. Please load a document with at least 2 pages.
        </p>
      )}
    </div>
  );
}
