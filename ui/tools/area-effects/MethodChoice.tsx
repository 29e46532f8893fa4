import type { EffectMethod } from '../../app/state/toolStores/areaSettingsStore';
import { PanelSection, RadioControl } from './panelInputs';

const HIDING_METHODS: readonly { method: EffectMethod; label: string }[] = [
  { method: 'blur', label: 'Blur' },
  { method: 'pixelate', label: 'Pixelate' },
  { method: 'cutout', label: 'Cutout' },
];

/** The methods a tool allows, hiding methods first, then toner saving, then text. */
export function MethodChoice({
  allowedMethods,
  value,
  onChange,
}: {
  allowedMethods: readonly EffectMethod[];
  value: EffectMethod;
  onChange: (method: EffectMethod) => void;
}) {
  const allowed = (method: EffectMethod) => allowedMethods.includes(method);
  const hiding = HIDING_METHODS.filter(({ method }) => allowed(method));
  const radio = (method: EffectMethod, label: string) => (
    <RadioControl key={method} name="effect-method" label={label} checked={value === method} onSelect={() => onChange(method)} />
  );
  return (
    <PanelSection title="Method">
      {hiding.map(({ method, label }) => radio(method, label))}
      {allowed('inner-outline') && (
        <>
          {hiding.length > 0 && <p className="pt-1 text-xs font-semibold uppercase text-gray-500">Save Toner</p>}
          {radio('inner-outline', 'Inner Outline (Morphological)')}
        </>
      )}
      {allowed('add-text') && radio('add-text', 'Add Text')}
    </PanelSection>
  );
}
