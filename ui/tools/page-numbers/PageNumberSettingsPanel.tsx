import { ShowProcessingConfigButton } from '../../app/processing-config';
import {
  MAX_FONT_SIZE,
  MIN_FONT_SIZE,
  PAGE_NUMBER_POSITIONS,
  usePageNumberSettingsStore,
  type PageNumberPosition,
} from './pageNumberSettings';
import { NUMERAL_STYLE_LABELS, PAGE_NUMBER_FORMATS, type NumeralStyle } from './pageNumberText';

const STYLE_BUTTON = 'flex-1 rounded-lg border px-3 py-2 text-sm font-medium';
const STYLE_ON = 'border-blue-600 bg-blue-50 text-blue-700';
const STYLE_OFF = 'border-gray-300 bg-white text-gray-700 hover:bg-gray-50';
const FIELD = 'mt-1 block w-full rounded border border-gray-300 bg-white px-2 py-1 text-sm';
const LABEL = 'block text-sm font-medium text-gray-800';

const POSITION_LABELS: Record<PageNumberPosition, string> = {
  'bottom-center': 'Bottom centre',
  'bottom-left': 'Bottom left',
  'bottom-right': 'Bottom right',
  'top-center': 'Top centre',
  'top-left': 'Top left',
  'top-right': 'Top right',
};

/** A whole number of at least 1 typed into a field, or the value kept. */
function wholeNumber(text: string, kept: number): number {
  const value = Number.parseInt(text, 10);
  return Number.isInteger(value) && value >= 1 && value <= 1_000_000 ? value : kept;
}

/** The right panel: what the numbers read and from where, their look and place, and the processing configuration. */
export function PageNumberSettingsPanel({ onShowConfig }: { onShowConfig: () => void }) {
  const { fontSize, isBold, isItalic, format, style, start, fromPage, countSkipped, position, color, setPageLabels, update } =
    usePageNumberSettingsStore();
  // A format loaded from a configuration stays offered beside the usual ones.
  const formats = (PAGE_NUMBER_FORMATS as readonly string[]).includes(format) ? PAGE_NUMBER_FORMATS : [...PAGE_NUMBER_FORMATS, format];

  const styleToggle = (label: string, on: boolean, toggle: () => void) => (
    <button type="button" aria-pressed={on} onClick={toggle} className={`${STYLE_BUTTON} ${on ? STYLE_ON : STYLE_OFF}`}>
      {label}
    </button>
  );

  return (
    <div className="space-y-5 p-4">
      <h3 className="text-sm font-semibold text-gray-900">Page Number Settings</h3>
      <label className={LABEL}>
        Format
        <select className={FIELD} value={format} onChange={(event) => update({ format: event.target.value })}>
          {formats.map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
      </label>
      <label className={LABEL}>
        Numerals
        <select className={FIELD} value={style} onChange={(event) => update({ style: event.target.value as NumeralStyle })}>
          {(Object.keys(NUMERAL_STYLE_LABELS) as NumeralStyle[]).map((option) => (
            <option key={option} value={option}>
              {NUMERAL_STYLE_LABELS[option]}
            </option>
          ))}
        </select>
      </label>
      <div className="flex gap-2">
        <label className={`${LABEL} flex-1`}>
          Start at
          <input
            type="number"
            min={1}
            className={FIELD}
            value={start}
            onChange={(event) => update({ start: wholeNumber(event.target.value, start) })}
          />
        </label>
        <label className={`${LABEL} flex-1`}>
          First page to number
          <input
            type="number"
            min={1}
            className={FIELD}
            value={fromPage}
            onChange={(event) => update({ fromPage: wholeNumber(event.target.value, fromPage) })}
          />
        </label>
      </div>
      <label className="flex items-center gap-2 text-sm text-gray-800">
        <input type="checkbox" checked={countSkipped} onChange={(event) => update({ countSkipped: event.target.checked })} />
        Count the pages before it
      </label>
      <div className="flex gap-2">
        <label className={`${LABEL} flex-1`}>
          Position
          <select
            className={FIELD}
            value={position}
            onChange={(event) => update({ position: event.target.value as PageNumberPosition })}
          >
            {PAGE_NUMBER_POSITIONS.map((option) => (
              <option key={option} value={option}>
                {POSITION_LABELS[option]}
              </option>
            ))}
          </select>
        </label>
        <label className={LABEL}>
          Colour
          <input
            type="color"
            className="mt-1 block h-8 w-12 rounded border border-gray-300"
            value={color}
            onChange={(event) => update({ color: event.target.value })}
          />
        </label>
      </div>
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
      <label className="flex items-center gap-2 text-sm text-gray-800">
        <input type="checkbox" checked={setPageLabels} onChange={(event) => update({ setPageLabels: event.target.checked })} />
        Also set page labels
      </label>
      <p className="text-sm text-gray-500">Drag the page number on the preview to adjust vertical position.</p>
      <ShowProcessingConfigButton onClick={onShowConfig} />
    </div>
  );
}
