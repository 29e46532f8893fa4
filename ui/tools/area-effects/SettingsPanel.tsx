import { ShowProcessingConfigButton } from '../../app/processing-config';
import type { AreaSettingsStore, EffectArea, EffectMethod } from '../../app/state/toolStores/areaSettingsStore';
import type { EffectToolConfig } from './effectToolConfigs';
import { MethodChoice } from './MethodChoice';
import { panelControls } from './panelControls';
import { CheckboxControl, PanelSection, RadioControl, SliderControl } from './panelInputs';
import { TextBoxControls } from './TextBoxControls';

export interface SettingsPanelProps {
  config: EffectToolConfig;
  store: AreaSettingsStore;
  onShowProcessingConfig: () => void;
}

/** The area tool's settings; each control appears only where it applies to the tool and its state. */
export function SettingsPanel({ config, store, onShowProcessingConfig }: SettingsPanelProps) {
  const selectedArea = store.rectEffectAreas.find((area) => area.id === store.selectedAreaId);
  const shown = panelControls(config, store, selectedArea);
  const areaCount = store.rectEffectAreas.length;

  const chooseMethod = (method: EffectMethod) => {
    store.setEffectMethod(method);
    if (method === 'inner-outline') store.setFactor(0.9);
  };
  const updateSelected = (change: Partial<EffectArea>) => {
    if (selectedArea) store.updateArea({ ...selectedArea, ...change });
  };

  return (
    <section className="space-y-5 p-4" aria-label="Settings">
      <h3 className="text-base font-semibold text-gray-900">Settings</h3>

      {shown.applyEffectTo && (
        <PanelSection title="Apply Effect To">
          <RadioControl
            name="application-mode"
            label="Apply to whole page area"
            checked={store.applicationMode === 'whole-page'}
            onSelect={() => store.setApplicationMode('whole-page')}
          />
          <RadioControl
            name="application-mode"
            label="Draw areas"
            checked={store.applicationMode === 'draw-areas'}
            onSelect={() => store.setApplicationMode('draw-areas')}
          />
        </PanelSection>
      )}

      {shown.methodChoice && <MethodChoice allowedMethods={config.allowedMethods} value={store.effectMethod} onChange={chooseMethod} />}

      {shown.radiusLabel && (
        <SliderControl
          label={`${shown.radiusLabel}: ${store.effectRadius}px`}
          value={store.effectRadius}
          min={5}
          max={20}
          step={1}
          onChange={store.setEffectRadius}
        />
      )}

      {shown.tonerFactor && (
        <SliderControl
          label={`Toner Saving (k): ${store.factor.toFixed(2)}`}
          value={store.factor}
          min={0.3}
          max={1.0}
          step={0.05}
          onChange={store.setFactor}
          hint="Higher value saves more toner (lighter image)"
        />
      )}
      {shown.drawOutline && <CheckboxControl label="Draw outline" checked={store.drawOutline} onChange={store.setDrawOutline} />}
      {shown.balance && (
        <SliderControl
          label={`Balance: ${(store.balance ?? 0.5).toFixed(1)}`}
          value={store.balance ?? 0.5}
          min={0.1}
          max={0.9}
          step={0.1}
          onChange={store.setBalance}
          hint="Threshold for content vs background"
        />
      )}
      {shown.cutoutFill && (
        <PanelSection title="Fill">
          <RadioControl name="cutout-fill" label="White" checked={store.cutoutFill === 'white'} onSelect={() => store.setCutoutFill('white')} />
          <RadioControl name="cutout-fill" label="Black" checked={store.cutoutFill === 'black'} onSelect={() => store.setCutoutFill('black')} />
        </PanelSection>
      )}
      {shown.retainColors && <CheckboxControl label="Retain colors" checked={store.retainColors} onChange={store.setRetainColors} />}

      {shown.selectedTextControls && selectedArea && <TextBoxControls area={selectedArea} onChange={updateSelected} />}
      {shown.selectTextNote && <p className="text-sm text-gray-500">Select a text box to edit its content.</p>}

      {shown.drawBorder === 'global' && <CheckboxControl label="Draw border" checked={store.showBorder} onChange={store.setShowBorder} />}
      {shown.drawBorder === 'per-area' && selectedArea && (
        <CheckboxControl
          label="Draw border"
          checked={selectedArea.showBorder ?? true}
          onChange={(showBorder) => updateSelected({ showBorder })}
        />
      )}

      {shown.applyToAllPages && (
        <CheckboxControl label="Apply to all pages" checked={store.applyToAllPages} onChange={store.setApplyToAllPages} />
      )}

      {shown.areaCount && (
        <div className="flex items-center justify-between rounded-lg bg-gray-50 p-3 text-sm text-gray-700">
          <span>
            {areaCount} {areaCount === 1 ? 'area' : 'areas'} defined
          </span>
          <button type="button" onClick={store.clearAreas} className="font-medium text-red-600 hover:text-red-700">
            Clear All Areas
          </button>
        </div>
      )}

      <ShowProcessingConfigButton onClick={onShowProcessingConfig} />
    </section>
  );
}
