import { Spinner } from '../../app/landing';
import type { ComparisonProgress } from './compareTypes';

const STAGE_TEXTS: Record<ComparisonProgress['stage'], string> = {
  'loading-base': 'Reading original PDF…',
  'loading-compare': 'Reading comparison PDF…',
  comparing: 'Analyzing pages…',
};

export function ComparisonStatus({ progress }: { progress: ComparisonProgress }) {
  return (
    <div className="flex items-center gap-3 rounded-lg bg-blue-50 px-4 py-3 text-sm text-blue-900" role="status">
      <Spinner className="h-4 w-4 text-blue-600" />
      <span>{STAGE_TEXTS[progress.stage]}</span>
      <span className="text-blue-700">
        Page {progress.processedPages} of {progress.totalPages}
      </span>
    </div>
  );
}

const LEGEND = [
  { label: 'Added text', className: 'bg-green-200 border-green-500' },
  { label: 'Removed text', className: 'bg-red-200 border-red-500' },
  { label: 'Changed text', className: 'bg-amber-200 border-amber-500' },
];

export function DiffLegend() {
  return (
    <ul className="flex flex-wrap gap-4 text-sm text-gray-700" aria-label="Legend">
      {LEGEND.map((item) => (
        <li key={item.label} className="flex items-center gap-2">
          <span className={`inline-block h-3 w-5 rounded border ${item.className}`} aria-hidden="true" />
          {item.label}
        </li>
      ))}
    </ul>
  );
}
