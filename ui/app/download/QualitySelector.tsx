import { QUALITY_FACTORS, qualityFactorOption, type QualityFactor } from './qualityFactors';

interface QualitySelectorProps {
  value: QualityFactor;
  onChange: (factor: QualityFactor) => void;
  note: string;
  disabled?: boolean;
}

export function QualitySelector({ value, onChange, note, disabled }: QualitySelectorProps) {
  return (
    <div className="rounded-xl border border-gray-200 bg-gray-50 p-4">
      <div className="mb-2 flex items-center justify-between">
        <label htmlFor="download-quality" className="font-medium text-gray-900">
          Image Quality (DPI)
        </label>
        <span className="text-sm font-medium text-blue-700">{qualityFactorOption(value).shortLabel}</span>
      </div>
      <select
        id="download-quality"
        value={value}
        disabled={disabled}
        onChange={(event) => onChange(Number(event.target.value) as QualityFactor)}
        className="w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-gray-900"
      >
        {QUALITY_FACTORS.map((option) => (
          <option key={option.factor} value={option.factor}>
            {option.optionText}
          </option>
        ))}
      </select>
      <p className="mt-2 text-xs text-gray-600">{note}</p>
    </div>
  );
}
