import { makeArea as makeBaseArea } from '../../app/state/toolStores/areaSettings.testing';
import { defaultAreaSettings, type AreaSettings, type EffectArea } from '../../app/state/toolStores/areaSettingsStore';

/** An area on page 1 as the editor creates it, with the fields a test cares about overridden. */
export function makeArea(overrides: Partial<EffectArea> = {}): EffectArea {
  return makeBaseArea({ id: 'blur-1-aaaaaaaaa', x: 100, y: 600, width: 200, height: 40, ...overrides });
}

export function makeSettings(overrides: Partial<AreaSettings> = {}): AreaSettings {
  return { ...defaultAreaSettings(), ...overrides };
}
