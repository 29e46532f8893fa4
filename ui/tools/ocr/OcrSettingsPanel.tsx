import { ShowProcessingConfigButton } from '../../app/processing-config';
import { pageInProgress, pagesToRead } from './ocrSettings';
import { useOcrStore } from './ocrStore';

export interface OcrSettingsPanelProps {
  pageCount: number;
  isProcessing: boolean;
  /** The running job's progress, 0 to 100. */
  progress: number;
  onShowConfig: () => void;
}

function Toggle({ label, hint, on, onToggle }: { label: string; hint: string; on: boolean; onToggle: () => void }) {
  return (
    <label className="flex cursor-pointer items-start gap-3">
      <input type="checkbox" checked={on} onChange={onToggle} className="mt-1 h-4 w-4" />
      <span>
        <span className="block text-sm font-medium text-gray-800">{label}</span>
        <span className="block text-xs text-gray-500">{hint}</span>
      </span>
    </label>
  );
}

/** The right panel: the language, the two options, and the page being read. */
export function OcrSettingsPanel({ pageCount, isProcessing, progress, onShowConfig }: OcrSettingsPanelProps) {
  const { settings, hasText, languages, setSettings } = useOcrStore();
  const toRead = hasText ? pagesToRead(hasText, settings.force) : null;
  return (
    <div className="space-y-6 p-4">
      <section className="space-y-2">
        <label htmlFor="ocr-language" className="block text-sm font-semibold text-gray-900">
          Language
        </label>
        <select
          id="ocr-language"
          value={settings.language}
          disabled={isProcessing}
          onChange={(event) => setSettings({ language: event.target.value })}
          className="block w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm"
        >
          {languages.map((language) => (
            <option key={language} value={language}>
              {language}
            </option>
          ))}
        </select>
      </section>

      <section className="space-y-3">
        <Toggle
          label="Turn pages upright"
          hint="Pages shown sideways or upside down are turned to read upright"
          on={settings.rotatePages}
          onToggle={() => setSettings({ rotatePages: !settings.rotatePages })}
        />
        <Toggle
          label="Redo pages that already have text"
          hint="Pages with text are otherwise left exactly as they are"
          on={settings.force}
          onToggle={() => setSettings({ force: !settings.force })}
        />
      </section>

      <ShowProcessingConfigButton onClick={onShowConfig} />

      {toRead !== null && (
        <p className="text-sm text-gray-700" data-testid="ocr-pages-to-read">
          {toRead} of {pageCount} pages will be read
        </p>
      )}
      {isProcessing && (
        <div className="space-y-1" aria-live="polite">
          <p className="text-sm font-medium text-blue-900" data-testid="ocr-progress">
            Reading page {pageInProgress(progress, pageCount)} of {pageCount}
          </p>
          <div className="h-2 w-full overflow-hidden rounded bg-blue-100">
            <div className="h-full bg-blue-600" style={{ width: `${progress}%` }} />
          </div>
        </div>
      )}
    </div>
  );
}
