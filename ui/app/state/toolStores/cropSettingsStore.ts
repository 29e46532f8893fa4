import { ConfigReader } from '../../processing-config/configReader';
import { createStore } from '../createStore';

/** Margins in points, measured on the page as displayed (after its rotation). */
export interface CropBounds {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export const CROP_MODES = ['all', 'odd-even', 'individual'] as const;
export type CropMode = (typeof CROP_MODES)[number];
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
  /** Takes the crop settings of a configuration whose tool is "crop" (see `cropSettingsFromConfig`); any other is ignored. */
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

function boundsFrom(bounds: ConfigReader, fallback: CropBounds): CropBounds {
  return {
    left: bounds.number('left', fallback.left),
    top: bounds.number('top', fallback.top),
    right: bounds.number('right', fallback.right),
    bottom: bounds.number('bottom', fallback.bottom),
  };
}

/**
 * The settings of a "crop" configuration, or null for another tool's. Missing fields take their
 * defaults (no odd, even or per-page margins; a margin side left out takes the base margins');
 * a value of the wrong kind fails naming the field.
 */
export function cropSettingsFromConfig(config: CropConfig): Omit<CropSettings, 'displayUnit'> | null {
  if (config.tool !== 'crop') return null;
  const fields = ConfigReader.of(config);
  const defaults = defaultCropSettings();
  const bounds = boundsFrom(fields.record('cropBaseBounds'), defaults.bounds);
  const optionalBounds = (field: string) => (fields.has(field) ? boundsFrom(fields.record(field), bounds) : null);
  const individual = fields.list('cropIndividualBounds', (entry) => [entry.index('page'), boundsFrom(entry.record('bounds'), bounds)] as const);
  return {
    cropMode: fields.choice('cropMode', CROP_MODES, defaults.cropMode),
    bounds,
    oddBounds: optionalBounds('cropOddBounds'),
    evenBounds: optionalBounds('cropEvenBounds'),
    individualBounds: Object.fromEntries(individual),
  };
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
    const loaded = cropSettingsFromConfig(config);
    if (loaded) set(loaded);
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
