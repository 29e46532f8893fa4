import { useDeskewStore } from './deskewStore';
import { angleOf, nudged, SLIDER_MAX, SLIDER_MIN, ANGLE_STEP } from './pageAngles';

export interface DeskewSettingsPanelProps {
  currentPage: number;
  pageCount: number;
  onDetectAll: () => void;
}

const STEP_BUTTON =
  'flex-1 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-50';

function Toggle({ label, hint, on, onToggle }: { label: string; hint?: string; on: boolean; onToggle: () => void }) {
  return (
    <label className="flex cursor-pointer items-start gap-3">
      <input type="checkbox" checked={on} onChange={onToggle} className="mt-1 h-4 w-4" />
      <span>
        <span className="block text-sm font-medium text-gray-800">{label}</span>
        {hint && <span className="block text-xs text-gray-500">{hint}</span>}
      </span>
    </label>
  );
}

/** The right panel: the current page's angle and its controls, the view toggles, detect all. */
export function DeskewSettingsPanel({ currentPage, pageCount, onDetectAll }: DeskewSettingsPanelProps) {
  const index = currentPage - 1;
  const angle = useDeskewStore((state) => angleOf(state.angles, index));
  const { isDetecting, detectionProgress, showGrid, showDetectionAxis, setAngle, toggleGrid, toggleDetectionAxis } =
    useDeskewStore();
  // The slider rests at its end when the buttons took the angle beyond it.
  const sliderValue = Math.min(SLIDER_MAX, Math.max(SLIDER_MIN, angle));

  return (
    <div className="space-y-6 p-4">
      <section className="space-y-3">
        <div className="flex items-baseline justify-between">
          <h3 className="text-sm font-semibold text-gray-900">Correction Angle</h3>
          <span className="text-xs text-gray-500">
            Page {currentPage} of {pageCount}
          </span>
        </div>
        <div className="flex items-baseline justify-between">
          <span className="text-sm text-gray-700">Angle</span>
          <span className="font-mono text-lg font-semibold text-gray-900" data-testid="deskew-angle-value">
            {angle.toFixed(2)}°
          </span>
        </div>
        <input
          type="range"
          aria-label="Correction angle"
          min={SLIDER_MIN}
          max={SLIDER_MAX}
          step={ANGLE_STEP}
          value={sliderValue}
          disabled={isDetecting}
          onChange={(event) => setAngle(index, Number(event.target.value))}
          className="block w-full"
        />
        <div className="flex justify-between text-xs text-gray-500">
          <span>-20°</span>
          <span>0°</span>
          <span>+20°</span>
        </div>
        <div className="flex gap-2">
          <button type="button" title="Decrease 0.1°" aria-label="Decrease 0.1°" disabled={isDetecting} className={STEP_BUTTON} onClick={() => setAngle(index, nudged(angle, -1))}>
            -0.1°
          </button>
          <button type="button" title="Reset to 0°" aria-label="Reset to 0°" disabled={isDetecting} className={STEP_BUTTON} onClick={() => setAngle(index, 0)}>
            Reset
          </button>
          <button type="button" title="Increase 0.1°" aria-label="Increase 0.1°" disabled={isDetecting} className={STEP_BUTTON} onClick={() => setAngle(index, nudged(angle, 1))}>
            +0.1°
          </button>
        </div>
      </section>

      <section className="space-y-3">
        <Toggle label="Show Grid" on={showGrid} onToggle={toggleGrid} />
        <Toggle label="Show Detection Axis" hint="Visualizes the detected skew" on={showDetectionAxis} onToggle={toggleDetectionAxis} />
      </section>

      <button
        type="button"
        onClick={onDetectAll}
        disabled={isDetecting}
        className="relative w-full overflow-hidden rounded-lg bg-blue-600 px-4 py-2.5 text-sm font-semibold text-white hover:bg-blue-700 disabled:bg-blue-400"
      >
        {isDetecting && (
          <span className="absolute inset-y-0 left-0 bg-blue-700" style={{ width: `${detectionProgress}%` }} data-testid="deskew-detect-all-fill" />
        )}
        <span className="relative">{isDetecting ? `Processing... ${detectionProgress}%` : 'Auto-Detect All Pages'}</span>
      </button>
    </div>
  );
}
