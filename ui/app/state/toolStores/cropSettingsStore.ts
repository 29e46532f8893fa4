import { createStore } from '../createStore';

/** Margins in points, measured on the page as displayed (after its rotation). */
export interface CropBounds {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export type CropMode = 'all' | 'odd-even' | 'individual';
export type DisplayUnit = 'points' | 'inches' | 'mm';

export const DEFAULT_CROP_BOUNDS: CropBounds = { left: 20, top: 20, right: 20, bottom: 20 };

export interface CropSettings {
  bounds: CropBounds;
  cropMode: CropMode;
  /** Page index (0-based) to its own margins. */
  individualBounds: Record<number, CropBounds>;
  oddBounds: CropBounds | null;
  evenBounds: CropBounds | null;
  displayUnit: DisplayUnit;
}

export interface CropSettingsStore extends CropSettings {
  reset: () => void;
}

export function defaultCropSettings(): CropSettings {
  return {
    bounds: { ...DEFAULT_CROP_BOUNDS },
    cropMode: 'all',
    individualBounds: {},
    oddBounds: null,
    evenBounds: null,
    displayUnit: 'points',
  };
}

export const useCropSettingsStore = createStore<CropSettingsStore>((set) => ({
  ...defaultCropSettings(),
  reset: () => set(defaultCropSettings()),
}));
