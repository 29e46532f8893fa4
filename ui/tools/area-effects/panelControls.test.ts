import { describe, expect, it } from 'vitest';
import { ADD_TEXT_CONFIG, HIDE_CONTENT_CONFIG, SAVE_TONER_CONFIG, type EffectToolConfig } from './effectToolConfigs';
import { panelControls, type PanelControls } from './panelControls';
import { makeArea, makeSettings } from './testAreas';
import type { AreaSettings } from '../../app/state/toolStores/areaSettingsStore';

const none: PanelControls = {
  applyEffectTo: false,
  methodChoice: false,
  radiusLabel: null,
  tonerFactor: false,
  drawOutline: false,
  balance: false,
  retainColors: false,
  cutoutFill: false,
  selectedTextControls: false,
  selectTextNote: false,
  drawBorder: null,
  applyToAllPages: false,
  areaCount: false,
};
const area = makeArea();

describe('panelControls', () => {
  it.each<[string, EffectToolConfig, Partial<AreaSettings>, boolean, Partial<PanelControls>]>([
    ['Hide, blur, no areas', HIDE_CONTENT_CONFIG, { effectMethod: 'blur' }, false,
      { methodChoice: true, radiusLabel: 'Radius', drawBorder: 'global', applyToAllPages: true }],
    ['Hide, pixelate, two areas', HIDE_CONTENT_CONFIG, { effectMethod: 'pixelate', rectEffectAreas: [area, area] }, false,
      { methodChoice: true, radiusLabel: 'Grain', drawBorder: 'global', applyToAllPages: true, areaCount: true }],
    ['Hide, cutout has no slider but a fill colour', HIDE_CONTENT_CONFIG, { effectMethod: 'cutout', rectEffectAreas: [area] }, true,
      { methodChoice: true, cutoutFill: true, drawBorder: 'global', applyToAllPages: true, areaCount: true }],
    ['Save Toner, whole page', SAVE_TONER_CONFIG, { effectMethod: 'inner-outline', applicationMode: 'whole-page', rectEffectAreas: [area] }, false,
      { applyEffectTo: true, tonerFactor: true, drawOutline: true, balance: true, retainColors: true }],
    ['Save Toner, whole page without outline', SAVE_TONER_CONFIG, { effectMethod: 'inner-outline', applicationMode: 'whole-page', drawOutline: false }, false,
      { applyEffectTo: true, tonerFactor: true, drawOutline: true }],
    ['Save Toner, drawing areas', SAVE_TONER_CONFIG, { effectMethod: 'inner-outline', rectEffectAreas: [area] }, false,
      { applyEffectTo: true, tonerFactor: true, drawOutline: true, balance: true, retainColors: true, drawBorder: 'global', applyToAllPages: true, areaCount: true }],
    ['Add Text, nothing selected', ADD_TEXT_CONFIG, { effectMethod: 'add-text', rectEffectAreas: [area] }, false,
      { selectTextNote: true, applyToAllPages: true, areaCount: true }],
    ['Add Text, a text box selected', ADD_TEXT_CONFIG, { effectMethod: 'add-text', rectEffectAreas: [area] }, true,
      { selectedTextControls: true, applyToAllPages: true, areaCount: true }],
    ['Add Text after a configuration set another method', ADD_TEXT_CONFIG, { effectMethod: 'blur' }, true,
      { radiusLabel: 'Radius', drawBorder: 'per-area', applyToAllPages: true }],
  ])('%s', (_case, config, settings, selected, shown) => {
    expect(panelControls(config, makeSettings(settings), selected ? area : undefined)).toEqual({ ...none, ...shown });
  });
});
