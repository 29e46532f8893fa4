import { ShowProcessingConfigButton } from '../../app/processing-config';
import { useCropSettingsStore, type CropMode, type DisplayUnit } from '../../app/state';
import { DISPLAY_UNIT_OPTIONS } from './units';

const CROP_MODE_OPTIONS: { value: CropMode; label: string }[] = [
  { value: 'all', label: 'Same for all pages' },
  { value: 'odd-even', label: 'Different for odd/even pages' },
  { value: 'individual', label: 'Individual pages' },
];

const SELECT_CLASS =
  'mt-1 block w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:border-blue-600 focus:outline-none focus:ring-2 focus:ring-blue-600 focus:ring-offset-1';

/** The right panel of the crop screen: how margins are shared between pages, and the unit shown. */
export function CropSettingsPanel({ onShowConfig }: { onShowConfig: () => void }) {
  const cropMode = useCropSettingsStore((state) => state.cropMode);
  const displayUnit = useCropSettingsStore((state) => state.displayUnit);
  const setCropMode = useCropSettingsStore((state) => state.setCropMode);
  const setDisplayUnit = useCropSettingsStore((state) => state.setDisplayUnit);

  return (
    <div className="space-y-5 p-4">
      <label className="block text-sm font-medium text-gray-800">
        Crop Mode
        <select className={SELECT_CLASS} value={cropMode} onChange={(event) => setCropMode(event.target.value as CropMode)}>
          {CROP_MODE_OPTIONS.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      <label className="block text-sm font-medium text-gray-800">
        Units
        <select className={SELECT_CLASS} value={displayUnit} onChange={(event) => setDisplayUnit(event.target.value as DisplayUnit)}>
          {DISPLAY_UNIT_OPTIONS.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      <ShowProcessingConfigButton onClick={onShowConfig} />
    </div>
  );
}
