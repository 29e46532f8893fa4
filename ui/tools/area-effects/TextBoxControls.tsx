import { useId } from 'react';
import type { EffectArea } from '../../app/state/toolStores/areaSettingsStore';
import { CheckboxControl, SliderControl } from './panelInputs';

/** Content, size, background and frame of the selected text box. */
export function TextBoxControls({ area, onChange }: { area: EffectArea; onChange: (change: Partial<EffectArea>) => void }) {
  const textId = useId();
  const fontSize = area.fontSize || 12;
  return (
    <div className="space-y-3">
      <div className="space-y-1">
        <label htmlFor={textId} className="block text-sm font-medium text-gray-700">
          Text Content
        </label>
        <textarea
          id={textId}
          rows={3}
          placeholder="Enter text..."
          value={area.text ?? ''}
          onChange={(event) => onChange({ text: event.target.value })}
          className="w-full rounded-lg border border-gray-300 p-2 text-sm"
        />
      </div>
      <SliderControl label={`Font Size: ${fontSize}px`} value={fontSize} min={8} max={72} step={1} onChange={(value) => onChange({ fontSize: value })} />
      <CheckboxControl
        label="Clear Background (Fill White)"
        checked={!!area.clearBackground}
        onChange={(clearBackground) => onChange({ clearBackground })}
      />
      <CheckboxControl label="Draw border" checked={area.showBorder ?? true} onChange={(showBorder) => onChange({ showBorder })} />
    </div>
  );
}
