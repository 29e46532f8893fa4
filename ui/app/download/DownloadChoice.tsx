import { CheckCircleIcon, ExclamationTriangleIcon } from '@heroicons/react/24/outline';

interface DownloadChoiceProps {
  value: 'standard' | 'flatten';
  checked: boolean;
  onSelect: () => void;
  disabled?: boolean;
  title: string;
  badges: string[];
  text: string;
  points: string[];
  warnings: string[];
}

/** One of the two download options, a radio card. */
export function DownloadChoice({ value, checked, onSelect, disabled, title, badges, text, points, warnings }: DownloadChoiceProps) {
  return (
    <label
      className={`block cursor-pointer rounded-xl border-2 p-4 ${checked ? 'border-blue-500 bg-blue-50' : 'border-gray-200 hover:border-gray-300'}`}
    >
      <div className="flex items-center gap-3">
        <input
          type="radio"
          name="download-option"
          value={value}
          checked={checked}
          onChange={onSelect}
          disabled={disabled}
          className="h-4 w-4"
        />
        <span className="font-semibold text-gray-900">{title}</span>
        {badges.map((badge) => (
          <span key={badge} className="rounded-full bg-gray-200 px-2 py-0.5 text-xs font-medium text-gray-700">
            {badge}
          </span>
        ))}
      </div>
      <p className="mt-1 pl-7 text-sm text-gray-600">{text}</p>
      <ul className="mt-2 space-y-1 pl-7 text-sm">
        {points.map((point) => (
          <li key={point} className="flex items-center gap-2 text-green-700">
            <CheckCircleIcon className="h-4 w-4 shrink-0" aria-hidden="true" />
            {point}
          </li>
        ))}
        {warnings.map((warning) => (
          <li key={warning} className="flex items-center gap-2 text-amber-700">
            <ExclamationTriangleIcon className="h-4 w-4 shrink-0" aria-hidden="true" />
            {warning}
          </li>
        ))}
      </ul>
    </label>
  );
}
