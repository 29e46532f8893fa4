import { SPLIT_MODE_LABELS, type SplitMode } from './splitModes';

export interface SplitModeSettings {
  mode: SplitMode;
  /** Pages per part in "every" mode. */
  every: number;
  /** Outline depth in "bookmarks" mode (1: the top-level bookmarks). */
  level: number;
  /** The largest part in "size" mode, MB. */
  megabytes: number;
}

interface SplitModeBarProps {
  settings: SplitModeSettings;
  onChange: (settings: SplitModeSettings) => void;
  disabled?: boolean;
}

const FIELD = 'rounded border border-gray-300 bg-white px-2 py-1 text-sm';

/** A positive number typed into a field, or the value kept when the text is not one. */
function positive(text: string, kept: number, whole: boolean): number {
  const value = whole ? Number.parseInt(text, 10) : Number.parseFloat(text);
  return Number.isFinite(value) && value > 0 ? value : kept;
}

/** Above the viewer: how the document is cut, and the one setting each way of cutting takes. */
export function SplitModeBar({ settings, onChange, disabled }: SplitModeBarProps) {
  const set = (change: Partial<SplitModeSettings>) => onChange({ ...settings, ...change });
  return (
    <div className="flex items-center gap-2 text-sm text-gray-800">
      <label className="flex items-center gap-1">
        <span>Split:</span>
        <select
          aria-label="Split mode"
          className={FIELD}
          value={settings.mode}
          disabled={disabled}
          onChange={(event) => set({ mode: event.target.value as SplitMode })}
        >
          {(Object.keys(SPLIT_MODE_LABELS) as SplitMode[]).map((mode) => (
            <option key={mode} value={mode}>
              {SPLIT_MODE_LABELS[mode]}
            </option>
          ))}
        </select>
      </label>
      {settings.mode === 'every' && (
        <label className="flex items-center gap-1">
          <input
            type="number"
            min={1}
            aria-label="Pages per document"
            className={`${FIELD} w-16`}
            value={settings.every}
            disabled={disabled}
            onChange={(event) => set({ every: positive(event.target.value, settings.every, true) })}
          />
          <span>pages each</span>
        </label>
      )}
      {settings.mode === 'bookmarks' && (
        <label className="flex items-center gap-1">
          <span>Level</span>
          <input
            type="number"
            min={1}
            aria-label="Bookmark level"
            className={`${FIELD} w-14`}
            value={settings.level}
            disabled={disabled}
            onChange={(event) => set({ level: positive(event.target.value, settings.level, true) })}
          />
        </label>
      )}
      {settings.mode === 'size' && (
        <label className="flex items-center gap-1">
          <span>at most</span>
          <input
            type="number"
            min={0.1}
            step={0.1}
            aria-label="Largest document size (MB)"
            className={`${FIELD} w-20`}
            value={settings.megabytes}
            disabled={disabled}
            onChange={(event) => set({ megabytes: positive(event.target.value, settings.megabytes, false) })}
          />
          <span>MB</span>
        </label>
      )}
    </div>
  );
}
