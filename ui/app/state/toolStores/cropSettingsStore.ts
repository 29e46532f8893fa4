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

/** The crop fields of a processing configuration, as the configuration dialog hands them over. */
export interface CropConfig {
  tool: string;
  cropMode?: CropMode;
  cropBaseBounds?: CropBounds;
  cropOddBounds?: CropBounds;
  cropEvenBounds?: CropBounds;
  cropIndividualBounds?: { page: number; bounds: CropBounds }[];
}

export interface CropSettingsStore extends CropSettings {
  setBounds: (bounds: CropBounds) => void;
  setCropMode: (mode: CropMode) => void;
  setIndividualBounds: (pageIndex: number, bounds: CropBounds) => void;
  setOddBounds: (bounds: CropBounds | null) => void;
  setEvenBounds: (bounds: CropBounds | null) => void;
  setDisplayUnit: (unit: DisplayUnit) => void;
  /** Takes the crop settings of a configuration whose tool is "crop"; any other is ignored. */
  loadConfig: (config: CropConfig) => void;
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

/** 1-based page numbers: index 1 is page 2, an even page. */
function isEvenPage(pageIndex: number): boolean {
  return (pageIndex + 1) % 2 === 0;
}

/** The margins page `pageIndex` (0-based) is cropped with in the current mode. */
export function boundsForPage(settings: CropSettings, pageIndex: number): CropBounds {
  const base = settings.bounds ?? DEFAULT_CROP_BOUNDS;
  switch (settings.cropMode) {
    case 'odd-even':
      return (isEvenPage(pageIndex) ? settings.evenBounds : settings.oddBounds) ?? base;
    case 'individual':
      return settings.individualBounds[pageIndex] ?? base;
    default:
      return base;
  }
}

export const useCropSettingsStore = createStore<CropSettingsStore>((set) => ({
  ...defaultCropSettings(),
  setBounds: (bounds) => set({ bounds }),
  setCropMode: (cropMode) => set({ cropMode }),
  setIndividualBounds: (pageIndex, bounds) =>
    set((state) => ({ individualBounds: { ...state.individualBounds, [pageIndex]: bounds } })),
  setOddBounds: (oddBounds) => set({ oddBounds }),
  setEvenBounds: (evenBounds) => set({ evenBounds }),
  setDisplayUnit: (displayUnit) => set({ displayUnit }),
  loadConfig: (config) => {
    if (config.tool !== 'crop') return;
    set((state) => ({
      cropMode: config.cropMode ?? state.cropMode,
      bounds: config.cropBaseBounds ?? state.bounds,
      oddBounds: config.cropOddBounds ?? state.oddBounds,
      evenBounds: config.cropEvenBounds ?? state.evenBounds,
      individualBounds: config.cropIndividualBounds
        ? Object.fromEntries(config.cropIndividualBounds.map(({ page, bounds }) => [page, bounds]))
        : state.individualBounds,
    }));
  },
  reset: () => set(defaultCropSettings()),
}));

/** Stores margins edited on page `pageIndex` where the current mode keeps them. */
export function setBoundsForPage(pageIndex: number, bounds: CropBounds): void {
  const store = useCropSettingsStore.getState();
  switch (store.cropMode) {
    case 'individual':
      store.setIndividualBounds(pageIndex, bounds);
      break;
    case 'odd-even':
      if (isEvenPage(pageIndex)) store.setEvenBounds(bounds);
      else store.setOddBounds(bounds);
      break;
    default:
      store.setBounds(bounds);
  }
}
