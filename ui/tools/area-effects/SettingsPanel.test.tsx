import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { buildProcessingConfig, ProcessingConfigModal } from '../../app/processing-config';
import { createAreaSettingsStore, type AreaSettings } from '../../app/state/toolStores/areaSettingsStore';
import { ADD_TEXT_CONFIG, HIDE_CONTENT_CONFIG, SAVE_TONER_CONFIG, type EffectToolConfig } from './effectToolConfigs';
import { SettingsPanel } from './SettingsPanel';
import { makeArea } from './testAreas';

afterEach(cleanup);

/** The panel over a real store, with the configuration dialog it opens. */
function renderPanel(config: EffectToolConfig, setup: Partial<AreaSettings> = {}) {
  const useStore = createAreaSettingsStore();
  useStore.setState(setup);
  function Harness() {
    const store = useStore();
    const [isConfigOpen, setIsConfigOpen] = useState(false);
    return (
      <>
        <SettingsPanel config={config} store={store} onShowProcessingConfig={() => setIsConfigOpen(true)} />
        <ProcessingConfigModal
          isOpen={isConfigOpen}
          onClose={() => setIsConfigOpen(false)}
          config={buildProcessingConfig(store.rectEffectAreas, store, config.seoKey)}
          onLoadConfig={store.loadConfig}
        />
      </>
    );
  }
  render(<Harness />);
  return useStore;
}

describe('SettingsPanel', () => {
  it('Hide: switching blur to pixelate changes every area and relabels the slider', () => {
    const store = renderPanel(HIDE_CONTENT_CONFIG, { effectMethod: 'blur', rectEffectAreas: [makeArea({ id: 'a' }), makeArea({ id: 'b' })] });
    expect(screen.getByText('Radius: 10px')).toBeTruthy();
    expect(screen.getByText('2 areas defined')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Pixelate'));
    expect(store.getState().rectEffectAreas.map((area) => area.method)).toEqual(['pixelate', 'pixelate']);
    expect(screen.getByText('Grain: 10px')).toBeTruthy();
    fireEvent.change(screen.getByRole('slider'), { target: { value: '15' } });
    expect(store.getState().rectEffectAreas.map((area) => area.radius)).toEqual([15, 15]);
    fireEvent.click(screen.getByRole('button', { name: 'Clear All Areas' }));
    expect(store.getState().rectEffectAreas).toEqual([]);
    expect(screen.queryByText(/defined$/)).toBeNull();
  });

  it('Save Toner: the outline switch hides balance and colours; whole-page mode hides the area controls', () => {
    renderPanel(SAVE_TONER_CONFIG, { effectMethod: 'inner-outline', applicationMode: 'whole-page' });
    expect(screen.getByText('Toner Saving (k): 0.90')).toBeTruthy();
    expect(screen.getByText('Balance: 0.5')).toBeTruthy();
    expect(screen.queryByText('Apply to all pages')).toBeNull();
    fireEvent.click(screen.getByLabelText('Draw outline'));
    expect(screen.queryByText('Balance: 0.5')).toBeNull();
    expect(screen.queryByLabelText('Retain colors')).toBeNull();
    fireEvent.click(screen.getByLabelText('Draw areas'));
    expect(screen.getByLabelText('Apply to all pages')).toBeTruthy();
    expect(screen.getByLabelText('Draw border')).toBeTruthy();
  });

  it('Add Text: edits the selected text box only', () => {
    const store = renderPanel(ADD_TEXT_CONFIG, {
      effectMethod: 'add-text',
      rectEffectAreas: [makeArea({ id: 'a', method: 'add-text' }), makeArea({ id: 'b', method: 'add-text' })],
    });
    expect(screen.getByText('Select a text box to edit its content.')).toBeTruthy();
    act(() => store.getState().selectArea('b'));
    expect((screen.getByLabelText('Text Content') as HTMLTextAreaElement).value).toBe('Enter text');
    expect(screen.getByText('Font Size: 24px')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Text Content'), { target: { value: 'APPROVED' } });
    fireEvent.click(screen.getByLabelText('Draw border'));
    fireEvent.click(screen.getByLabelText('Clear Background (Fill White)'));
    const [first, second] = store.getState().rectEffectAreas;
    expect([first.text, first.showBorder, first.clearBackground]).toEqual(['Enter text', true, true]);
    expect([second.text, second.showBorder, second.clearBackground]).toEqual(['APPROVED', false, false]);
  });

  it('a radius edited in the processing configuration becomes the tool setting', async () => {
    renderPanel(HIDE_CONTENT_CONFIG, { effectMethod: 'blur' });
    fireEvent.click(screen.getByRole('button', { name: 'Show processing config' }));
    const text = (await screen.findByLabelText('Processing configuration')) as HTMLTextAreaElement;
    const config = JSON.parse(text.value);
    expect(config.tool).toBe('hide');
    fireEvent.change(text, { target: { value: JSON.stringify({ ...config, effectRadius: 15 }, null, 2) } });
    fireEvent.click(screen.getByRole('button', { name: 'Update Processing Config' }));
    expect(await screen.findByText('Radius: 15px')).toBeTruthy();
  });
});

