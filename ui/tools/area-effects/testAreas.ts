import { defaultAreaSettings, type AreaSettings, type EffectArea } from '../../app/state/toolStores/areaSettingsStore';

/** An area as the editor creates it, with the fields a test cares about overridden. */
export function makeArea(overrides: Partial<EffectArea> = {}): EffectArea {
  return {
    id: 'blur-1-aaaaaaaaa',
    page: 0,
    x: 100,
    y: 600,
    width: 200,
    height: 40,
    method: 'blur',
    radius: 10,
    showBorder: true,
    factor: 0.9,
    balance: 0.5,
    drawOutline: true,
    retainColors: false,
    text: 'Enter text',
    fontSize: 24,
    clearBackground: true,
    ...overrides,
  };
}

export function makeSettings(overrides: Partial<AreaSettings> = {}): AreaSettings {
  return { ...defaultAreaSettings(), ...overrides };
}
