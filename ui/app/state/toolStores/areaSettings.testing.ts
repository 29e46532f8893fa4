import type { EffectArea } from './areaSettingsStore';

/** An area as the editor creates it (blur), with the fields a test cares about overridden. */
export function makeArea(overrides: Partial<EffectArea> = {}): EffectArea {
  return {
    id: 'blur-1-abc',
    page: 0,
    x: 10,
    y: 20,
    width: 100,
    height: 50,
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
