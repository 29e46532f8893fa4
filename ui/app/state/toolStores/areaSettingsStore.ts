import type { EffectArea, EffectMethod } from '../../../areas/geometry/effectArea';
import { createStore } from '../createStore';

export type { EffectArea, EffectMethod };

export type ApplicationMode = 'draw-areas' | 'whole-page';

export interface AreaSettings {
  rectEffectAreas: EffectArea[];
  selectedAreaId: string | null;
  /** File key of the document the areas belong to. */
  currentFileId: string | null;
  effectMethod: EffectMethod;
  effectRadius: number;
  factor: number;
  balance: number;
  drawOutline: boolean;
  retainColors: boolean;
  showBorder: boolean;
  applicationMode: ApplicationMode;
  applyToAllPages: boolean;
}

export interface AreaSettingsStore extends AreaSettings {
  /** Every field back to its default, then the overrides. */
  reset: (overrides?: Partial<AreaSettings>) => void;
}

export function defaultAreaSettings(): AreaSettings {
  return {
    rectEffectAreas: [],
    selectedAreaId: null,
    currentFileId: null,
    effectMethod: 'pixelate',
    effectRadius: 10,
    factor: 0.9,
    balance: 0.5,
    drawOutline: true,
    retainColors: false,
    showBorder: true,
    applicationMode: 'draw-areas',
    applyToAllPages: false,
  };
}

export function createAreaSettingsStore() {
  return createStore<AreaSettingsStore>((set) => ({
    ...defaultAreaSettings(),
    reset: (overrides) => set({ ...defaultAreaSettings(), ...overrides }),
  }));
}

/** Each area tool keeps its own independent areas and settings. */
export const useHideContentStore = createAreaSettingsStore();
export const useSaveTonerStore = createAreaSettingsStore();
export const useAddTextStore = createAreaSettingsStore();
