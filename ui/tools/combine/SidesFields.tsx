import type { Sides } from './combineSettingsStore';
import { readSideValue } from './numberField';

const SIDES: { key: keyof Sides; label: string }[] = [
  { key: 'left', label: 'Left' },
  { key: 'right', label: 'Right' },
  { key: 'top', label: 'Top' },
  { key: 'bottom', label: 'Bottom' },
];

/** Four number fields, one per side, 0 to `maximum` points; values outside are ignored. */
export function SidesFields({
  title,
  maximum,
  note,
  value,
  onChange,
}: {
  title: string;
  maximum: number;
  note?: string;
  value: Sides;
  onChange: (value: Sides) => void;
}) {
  return (
    <fieldset className="space-y-2">
      <legend className="text-sm font-medium text-gray-800">
        {title} <span className="font-normal text-gray-500">{`(0 to ${maximum} points)`}</span>
      </legend>
      <div className="grid grid-cols-2 gap-2">
        {SIDES.map(({ key, label }) => (
          <label key={key} className="block text-xs text-gray-600">
            {label}
            <input
              type="number"
              min={0}
              max={maximum}
              step={1}
              value={value[key]}
              aria-label={`${title} ${label}`}
              onChange={(event) => {
                const side = readSideValue(event.target.value, maximum);
                if (side !== null) onChange({ ...value, [key]: side });
              }}
              className="mt-0.5 block w-full rounded border border-gray-300 px-2 py-1 text-sm text-gray-900 focus:border-blue-500 focus:outline-none"
            />
          </label>
        ))}
      </div>
      {note && <p className="text-xs text-gray-500">{note}</p>}
    </fieldset>
  );
}
