import type { DiffLine, DiffType, PageStatus } from './compareTypes';
import { similarityText, STATUS_LABELS, visibleLines, type ListingCard } from './listing';

const STATUS_CLASSES: Record<PageStatus, string> = {
  match: 'bg-green-100 text-green-800',
  modified: 'bg-yellow-100 text-yellow-800',
  missing: 'bg-red-100 text-red-800',
  added: 'bg-blue-100 text-blue-800',
};

const SEGMENT_CLASSES: Record<DiffType, string> = {
  match: '',
  added: 'bg-green-200 text-green-900',
  removed: 'bg-red-200 text-red-900',
  changed: 'bg-amber-200 text-amber-900',
};

const LINE_CLASSES: Record<DiffLine['type'], string> = {
  context: 'border-l-4 border-transparent',
  added: 'border-l-4 border-green-500 bg-green-50',
  removed: 'border-l-4 border-red-500 bg-red-50',
};

const SIGNS: Record<DiffLine['type'], string> = { context: ' ', added: '+', removed: '-' };

export interface DiffCardProps {
  card: ListingCard;
  compareByPages: boolean;
  onlyChanged: boolean;
  onShowOnPreview: (line: DiffLine) => void;
}

function DiffLineRow({ line, onShowOnPreview }: { line: DiffLine; onShowOnPreview: (line: DiffLine) => void }) {
  return (
    <li className={`flex items-start gap-2 px-2 py-0.5 ${LINE_CLASSES[line.type]}`} data-line-type={line.type}>
      <span className="w-3 shrink-0 select-none font-mono text-gray-500" aria-hidden="true">
        {SIGNS[line.type]}
      </span>
      <span className="min-w-0 flex-1 whitespace-pre-wrap break-words font-mono text-sm">
        {line.segments.map((segment, index) => (
          <span key={index}>
            {segment.hasLeadingSpace ? ' ' : ''}
            <span className={SEGMENT_CLASSES[segment.diffType]}>{segment.text}</span>
          </span>
        ))}
      </span>
      {line.type !== 'context' && line.bbox && (
        <button
          type="button"
          className="shrink-0 text-xs font-medium text-blue-700 hover:underline"
          onClick={() => onShowOnPreview(line)}
        >
          Show on preview
        </button>
      )}
    </li>
  );
}

/** A listed result: badge, title, similarity and status, then its +/- lines. */
export function DiffCard({ card, compareByPages, onlyChanged, onShowOnPreview }: DiffCardProps) {
  const { result } = card;
  const lines = visibleLines(card.lines, onlyChanged);
  const title = compareByPages ? `Page ${result.pageNumber}` : 'Whole document';
  let body;
  if (result.diffPending) {
    body = <p className="px-2 text-sm text-gray-500">Loading diff…</p>;
  } else if (lines.length === 0) {
    body = (
      <p className="px-2 text-sm text-gray-500">
        {onlyChanged ? 'No changed lines on this page.' : 'No textual differences detected on this page.'}
      </p>
    );
  } else {
    body = (
      <ul className="overflow-x-auto">
        {lines.map((line, index) => (
          <DiffLineRow key={index} line={line} onShowOnPreview={onShowOnPreview} />
        ))}
      </ul>
    );
  }
  return (
    <article className="rounded-xl border border-gray-200 bg-white p-4 shadow-sm" aria-label={title} data-testid="diff-card">
      <header className="mb-3 flex flex-wrap items-center gap-3">
        <span className="flex h-9 min-w-9 items-center justify-center rounded-full bg-gray-900 px-2 text-sm font-semibold text-white">
          {compareByPages ? result.pageNumber : 'All'}
        </span>
        <h4 className="font-semibold text-gray-900">{title}</h4>
        <span className="text-sm text-gray-600">{similarityText(result.similarity)}</span>
        <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${STATUS_CLASSES[result.status]}`}>
          {STATUS_LABELS[result.status]}
        </span>
      </header>
      {body}
    </article>
  );
}
