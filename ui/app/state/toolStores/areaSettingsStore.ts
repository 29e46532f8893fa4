import { createStore } from '../createStore';

export type EffectMethod = 'blur' | 'pixelate' | 'cutout' | 'inner-outline' | 'add-text';
export type ApplicationMode = 'draw-areas' | 'whole-page';

/** A rectangle in points (origin at the lower-left corner of the visible box) with its effect. */
export interface EffectArea {
  id: string;
  /** 0-based page index. */
  page: number;
  x: number;
  y: number;
  width: number;
  height: number;
  method: EffectMethod;
  radius: number;
  showBorder: boolean;
  factor: number;
  balance: number;
  drawOutline: boolean;
  retainColors: boolean;
  text: string;
  fontSize: number;
  clearBackground: boolean;
  fullPage?: boolean;
}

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
