import type { AreaSettings, EffectArea } from '../../app/state/toolStores/areaSettingsStore';
import type { EffectToolConfig } from './effectToolConfigs';

/** Which controls the settings panel shows for a tool in its current state. */
export interface PanelControls {
  applyEffectTo: boolean;
  methodChoice: boolean;
  /** Label of the radius slider: "Radius" for blur, "Grain" for pixelate, none otherwise. */
  radiusLabel: 'Radius' | 'Grain' | null;
  tonerFactor: boolean;
  drawOutline: boolean;
  balance: boolean;
  retainColors: boolean;
  /** White or black boxes, for cutouts. */
  cutoutFill: boolean;
  /** Text, font size, background and border of the selected text box. */
  selectedTextControls: boolean;
  selectTextNote: boolean;
  /** The border checkbox outside the text box controls: for all areas, or for the selected one. */
  drawBorder: 'global' | 'per-area' | null;
  applyToAllPages: boolean;
  areaCount: boolean;
}

export function panelControls(
  config: EffectToolConfig,
  settings: Pick<AreaSettings, 'effectMethod' | 'drawOutline' | 'applicationMode' | 'rectEffectAreas'>,
  selectedArea: EffectArea | undefined,
): PanelControls {
  const method = settings.effectMethod;
  const drawing = settings.applicationMode === 'draw-areas';
  const innerOutline = method === 'inner-outline';
  const addText = method === 'add-text';
  const borderFor = config.borderHandling === 'global' || selectedArea ? config.borderHandling : null;
  return {
    applyEffectTo: config.allowWholePageMode,
    methodChoice: config.allowedMethods.length > 1,
    radiusLabel: method === 'blur' ? 'Radius' : method === 'pixelate' ? 'Grain' : null,
    tonerFactor: innerOutline,
    drawOutline: innerOutline,
    balance: innerOutline && settings.drawOutline,
    retainColors: innerOutline && settings.drawOutline,
    cutoutFill: method === 'cutout',
    selectedTextControls: addText && !!selectedArea,
    selectTextNote: addText && !selectedArea,
    drawBorder: drawing && !addText ? borderFor : null,
    applyToAllPages: drawing,
    areaCount: drawing && settings.rectEffectAreas.length > 0,
  };
}
