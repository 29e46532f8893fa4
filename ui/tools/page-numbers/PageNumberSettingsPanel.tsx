import { ShowProcessingConfigButton } from '../../app/processing-config';
import { MAX_FONT_SIZE, MIN_FONT_SIZE, usePageNumberSettingsStore } from './pageNumberSettings';

const STYLE_BUTTON = 'flex-1 rounded-lg border px-3 py-2 text-sm font-medium';
const STYLE_ON = 'border-blue-600 bg-blue-50 text-blue-700';
const STYLE_OFF = 'border-gray-300 bg-white text-gray-700 hover:bg-gray-50';

/** The right panel: font size, style, and the processing configuration. */
export function PageNumberSettingsPanel({ onShowConfig }: { onShowConfig: () => void }) {
  const { fontSize, isBold, isItalic, update } = usePageNumberSettingsStore();

  const styleToggle = (label: string, on: boolean, toggle: () => void) => (
    <button type="button" aria-pressed={on} onClick={toggle} className={`${STYLE_BUTTON} ${on ? STYLE_ON : STYLE_OFF}`}>
      {label}
    </button>
  );

  return (
    <div className="space-y-5 p-4">
      <h3 className="text-sm font-semibold text-gray-900">Page Number Settings</h3>
      <label className="block text-sm font-medium text-gray-800">
        Font Size: {fontSize}px
        <input
          type="range"
          min={MIN_FONT_SIZE}
          max={MAX_FONT_SIZE}
          step={1}
          value={fontSize}
          onChange={(event) => update({ fontSize: Number(event.target.value) })}
          className="mt-2 block w-full"
        />
      </label>
      <div>
        <p className="text-sm font-medium text-gray-800">Style</p>
        <div className="mt-2 flex gap-2">
          {styleToggle('Bold', isBold, () => update({ isBold: !isBold }))}
          {styleToggle('Italic', isItalic, () => update({ isItalic: !isItalic }))}
        </div>
      </div>
      <p className="text-sm text-gray-500">Drag the page number on the preview to adjust vertical position.</p>
      <ShowProcessingConfigButton onClick={onShowConfig} />
    </div>
  );
}
