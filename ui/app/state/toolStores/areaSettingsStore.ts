import { EFFECT_METHODS, type EffectArea, type EffectMethod } from '../../../areas/geometry/effectArea';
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

/** A processing configuration as the configuration dialog hands it over: any record naming its tool. */
export interface AreaConfigInput {
  readonly tool: string;
  readonly [field: string]: unknown;
}

/** The tools whose configurations any of the three area stores accepts. */
export const AREA_CONFIG_TOOLS: readonly string[] = ['hide', 'save-toner', 'add-text'];

export interface AreaSettingsStore extends AreaSettings {
  /** Appends the area and selects it. */
  addArea: (area: EffectArea) => void;
  /**
   * Starts work on a file: for another file than the current one every field goes back to its
   * default, then the overrides; for the same file nothing changes, so areas survive leaving
   * the tool and coming back.
   */
  initializeSession: (fileKey: string, overrides?: Partial<AreaSettings>) => void;
  /** Replaces the area with the same id. */
  updateArea: (area: EffectArea) => void;
  removeArea: (id: string) => void;
  setRectEffectAreas: (areas: EffectArea[]) => void;
  clearAreas: () => void;
  selectArea: (id: string | null) => void;
  // Each effect setter writes the value into every area too.
  setEffectMethod: (method: EffectMethod) => void;
  setEffectRadius: (radius: number) => void;
  setFactor: (factor: number) => void;
  setBalance: (balance: number) => void;
  setDrawOutline: (drawOutline: boolean) => void;
  setRetainColors: (retainColors: boolean) => void;
  setShowBorder: (showBorder: boolean) => void;
  setApplicationMode: (mode: ApplicationMode) => void;
  setApplyToAllPages: (applyToAllPages: boolean) => void;
  /** Takes the settings and areas of an area tool's configuration; others are ignored. */
  loadConfig: (config: AreaConfigInput) => void;
  /** Every field back to its default (no file), then the overrides. */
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

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const isBoolean = (value: unknown): value is boolean => typeof value === 'boolean';
const isMethod = (value: unknown): value is EffectMethod => (EFFECT_METHODS as readonly unknown[]).includes(value);
const isMode = (value: unknown): value is ApplicationMode => value === 'draw-areas' || value === 'whole-page';

const RECT_FIELDS = ['page', 'x', 'y', 'width', 'height'] as const;

/** An entry of a configuration's `areas` that names a rectangle on a page; other entries are dropped. */
function isAreaRecord(value: unknown): value is EffectArea {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return typeof record.id === 'string' && RECT_FIELDS.every((field) => isNumber(record[field]));
}

/**
 * The settings a configuration carries. Configurations are edited by hand as JSON, so a field
 * that is missing or of the wrong kind keeps the current value rather than breaking the store.
 */
function settingsFromConfig(config: AreaConfigInput, current: AreaSettings): Partial<AreaSettings> {
  const pick = <K extends keyof AreaSettings>(field: K, valid: (value: unknown) => boolean): AreaSettings[K] =>
    valid(config[field]) ? (config[field] as AreaSettings[K]) : current[field];
  return {
    effectMethod: pick('effectMethod', isMethod),
    effectRadius: pick('effectRadius', isNumber),
    factor: pick('factor', isNumber),
    balance: pick('balance', isNumber),
    drawOutline: pick('drawOutline', isBoolean),
    retainColors: pick('retainColors', isBoolean),
    showBorder: pick('showBorder', isBoolean),
    applyToAllPages: pick('applyToAllPages', isBoolean),
    applicationMode: pick('applicationMode', isMode),
    rectEffectAreas: Array.isArray(config.areas) ? config.areas.filter(isAreaRecord) : current.rectEffectAreas,
    selectedAreaId: null,
  };
}

export function createAreaSettingsStore() {
  return createStore<AreaSettingsStore>((set, get) => {
    /** Sets a store-wide setting and the matching field of every area. */
    const setEverywhere =
      <K extends keyof AreaSettings, F extends keyof EffectArea>(field: K, areaField: F) =>
      (value: AreaSettings[K] & EffectArea[F]) =>
        set((state) => ({
          [field]: value,
          rectEffectAreas: state.rectEffectAreas.map((area) => ({ ...area, [areaField]: value })),
        }));

    return {
      ...defaultAreaSettings(),

      addArea: (area) => set((state) => ({ rectEffectAreas: [...state.rectEffectAreas, area], selectedAreaId: area.id })),
      initializeSession: (fileKey, overrides) => {
        if (get().currentFileId === fileKey) return;
        set({ ...defaultAreaSettings(), ...overrides, currentFileId: fileKey });
      },
      updateArea: (area) =>
        set((state) => ({
          rectEffectAreas: state.rectEffectAreas.map((existing) => (existing.id === area.id ? area : existing)),
        })),
      removeArea: (id) =>
        set((state) => ({
          rectEffectAreas: state.rectEffectAreas.filter((area) => area.id !== id),
          selectedAreaId: state.selectedAreaId === id ? null : state.selectedAreaId,
        })),
      setRectEffectAreas: (areas) => set({ rectEffectAreas: [...areas] }),
      clearAreas: () => set({ rectEffectAreas: [], selectedAreaId: null }),
      selectArea: (id) => set({ selectedAreaId: id }),

      setEffectMethod: setEverywhere('effectMethod', 'method'),
      setEffectRadius: setEverywhere('effectRadius', 'radius'),
      setFactor: setEverywhere('factor', 'factor'),
      setBalance: setEverywhere('balance', 'balance'),
      setDrawOutline: setEverywhere('drawOutline', 'drawOutline'),
      setRetainColors: setEverywhere('retainColors', 'retainColors'),
      setShowBorder: setEverywhere('showBorder', 'showBorder'),
      setApplicationMode: (applicationMode) => set({ applicationMode }),
      setApplyToAllPages: (applyToAllPages) => set({ applyToAllPages }),

      loadConfig: (config) => {
        if (!AREA_CONFIG_TOOLS.includes(config.tool)) return;
        set((state) => settingsFromConfig(config, state));
      },
      reset: (overrides) => set({ ...defaultAreaSettings(), ...overrides }),
    };
  });
}

/** Each area tool keeps its own independent areas and settings. */
export const useHideContentStore = createAreaSettingsStore();
export const useSaveTonerStore = createAreaSettingsStore();
export const useAddTextStore = createAreaSettingsStore();
